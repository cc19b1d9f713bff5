// libcurl is opened by the first curl call, and the forwarding definitions hand every kind of
// option argument through unchanged (long, object, function and 64-bit size).
#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <curl/curl.h>

#include "net/CurlLibrary.h"

namespace {

// RTLD_NOLOAD makes dlopen return a handle only if the library is already in the process, so
// asking does not load it.
bool CurlIsLoaded() { return ::dlopen(CurlLibraryName(), RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

// The callback has to return the full byte count, because libcurl treats a smaller number as a
// write error and ends the transfer.
std::size_t Collect(char* Data, std::size_t Size, std::size_t Count, void* User)
{
    static_cast<std::string*>(User)->append(Data, Size * Count);
    return Size * Count;
}

TEST(CurlLibrary, OpensOnFirstUseAndForwardsEveryArgumentKind)
{
    // This holds only while nothing in the process has used curl yet, so no test that calls curl
    // may run before this one.
    ASSERT_FALSE(CurlIsLoaded()) << "libcurl was loaded at program start";
    ASSERT_TRUE(CurlLibraryLoaded()) << CurlLibraryError();
    EXPECT_TRUE(CurlIsLoaded());
    EXPECT_EQ(CurlLibraryError(), "");
    const curl_version_info_data* Version = curl_version_info(CURLVERSION_NOW);
    ASSERT_NE(Version, nullptr);
    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");

    const std::filesystem::path File
        = std::filesystem::temp_directory_path() / ("curl-library-" + std::to_string(::getpid()));
    // The temporary stream is closed at the end of this statement, so the ten bytes are on disk
    // before curl reads them. A file address needs no server.
    std::ofstream(File, std::ios::binary) << "0123456789";
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    CURL* Handle = curl_easy_init();
    ASSERT_NE(Handle, nullptr);
    const std::string Url = "file://" + File.string();
    std::string Body;
    curl_slist* Headers = curl_slist_append(nullptr, "X-Test: 1");
    EXPECT_NE(Headers, nullptr);
    EXPECT_EQ(curl_easy_setopt(Handle, CURLOPT_URL, Url.c_str()), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(Handle, CURLOPT_WRITEFUNCTION, &Collect), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(Handle, CURLOPT_WRITEDATA, &Body), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, Headers), CURLE_OK);
    // Starting at offset 4 leaves "456789", six bytes, so a 64-bit value damaged on its way shows
    // in both the body and the size.
    EXPECT_EQ(curl_easy_setopt(Handle, CURLOPT_RESUME_FROM_LARGE, curl_off_t { 4 }), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(Handle, CURLOPT_NOBODY, 0L), CURLE_OK);
    EXPECT_EQ(curl_easy_perform(Handle), CURLE_OK);
    EXPECT_EQ(Body, "456789");
    curl_off_t Received = 0;
    EXPECT_EQ(curl_easy_getinfo(Handle, CURLINFO_SIZE_DOWNLOAD_T, &Received), CURLE_OK);
    EXPECT_EQ(Received, 6);
    // The lowest limit libcurl accepts is -1, for no limit. The refusal shows that error codes
    // come back through the forwarding too.
    EXPECT_EQ(curl_easy_setopt(Handle, CURLOPT_MAXREDIRS, -2L), CURLE_BAD_FUNCTION_ARGUMENT);
    // libcurl keeps the pointer to the header list without copying it, so the list may be freed
    // only after the transfer.
    curl_slist_free_all(Headers);
    curl_easy_cleanup(Handle);
    std::filesystem::remove(File);
}

// Share and multi handles have option and call functions of their own, each of which has to be
// forwarded separately.
TEST(CurlLibrary, ShareAndMultiCallsForward)
{
    ASSERT_TRUE(CurlLibraryLoaded());
    CURLSH* Share = curl_share_init();
    ASSERT_NE(Share, nullptr);
    EXPECT_EQ(curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE), CURLSHE_OK);
    // No data kind has this number, so the library itself must refuse it.
    EXPECT_EQ(curl_share_setopt(Share, CURLSHOPT_SHARE, 9999), CURLSHE_BAD_OPTION);
    EXPECT_EQ(curl_share_cleanup(Share), CURLSHE_OK);

    CURLM* Multi = curl_multi_init();
    ASSERT_NE(Multi, nullptr);
    // A wakeup sent before the poll is remembered, so the poll returns at once instead of waiting
    // up to 1000 ms.
    EXPECT_EQ(curl_multi_wakeup(Multi), CURLM_OK);
    int Ready = -1;
    EXPECT_EQ(curl_multi_poll(Multi, nullptr, 0, 1000, &Ready), CURLM_OK);
    int Queued = -1;
    // No transfer was added, so there is no message to fetch.
    EXPECT_EQ(curl_multi_info_read(Multi, &Queued), nullptr);
    EXPECT_EQ(curl_multi_cleanup(Multi), CURLM_OK);
}

} // namespace
