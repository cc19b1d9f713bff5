/*
 * Builds ZIP archives in a temporary file with libzip and signs bytes with libsodium. An archive
 * that cannot be opened, filled or closed throws, so a test does not go on with half of one.
 * MakeKeys also starts libsodium and supplies the key Sign needs.
 */
#include "tests/core/update/TestArchive.h"

#include <stdexcept>

#include <sodium.h>
#include <zip.h>

#include "tests/fixtures/TestServers.h"

std::string MakeArchive(const std::vector<TTestEntry>& entries)
{
    TTempDir temp;
    const std::string path = temp.File("a.zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open");
    for (const TTestEntry& entry : entries) {
        const bool folder = !entry.Name.empty() && entry.Name.back() == '/';
        zip_int64_t index;
        if (folder) {
            index = zip_dir_add(archive, entry.Name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The source only points at the entry's content; libzip reads it in zip_close, so the
            // entries must live until then.
            zip_source_t* source = zip_source_buffer(archive, entry.Content.data(), entry.Content.size(), 0);
            index = zip_file_add(archive, entry.Name.c_str(), source, ZIP_FL_ENC_RAW);
            // zip_file_add takes over the source only when it succeeds.
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0)
            throw std::runtime_error("zip add " + entry.Name);
        const auto at = static_cast<zip_uint64_t>(index);
        // The Unix mode sits in the upper 16 bits: S_IFLNK | 0777 is 0xA1FF and is stored as
        // 0xA1FF0000.
        if (entry.Mode)
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, zip_uint32_t(entry.Mode) << 16);
        if (entry.Stored)
            zip_set_file_compression(archive, at, ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close");
    // Read after zip_close has written the file and before temp goes away.
    return ReadFile(path);
}

TTestKeys MakeKeys()
{
    if (sodium_init() < 0)
        throw std::runtime_error("sodium_init");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    char text[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, pk, sizeof pk, sodium_base64_VARIANT_ORIGINAL);
    // The secret key is raw and may contain zero bytes, hence the explicit length.
    return { text, std::string(reinterpret_cast<char*>(sk), sizeof sk) };
}

std::string Sign(const std::string& bytes, const TTestKeys& keys)
{
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
        reinterpret_cast<const unsigned char*>(keys.SecretKey.data()));
    char text[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, sig, sizeof sig, sodium_base64_VARIANT_ORIGINAL);
    return text;
}
