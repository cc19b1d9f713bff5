// The curl_* functions of the project, forwarding to libcurl opened on first use. A function
// called while the library cannot be opened fails the way libcurl itself fails without memory:
// null handles, CURLE_FAILED_INIT, CURLM_INTERNAL_ERROR.
#define CURL_DISABLE_TYPECHECK
#include "net/CurlLibrary.h"

#include <cstdarg>
#include <dlfcn.h>

#include <curl/curl.h>

namespace {

using TAnyFunction = void (*)();

// One pointer for each libcurl function forwarded below. The addresses are cast without a check,
// so each signature must match libcurl's own. A new function needs a member here, a Bind call in
// the constructor and a forwarder.
struct TCurlApi {
    CURLcode (*global_init)(long);
    void (*global_cleanup)();
    curl_version_info_data* (*version_info)(CURLversion);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    void (*easy_reset)(CURL*);
    // Declared variadic like the real function, since some platforms pass variadic arguments
    // differently from fixed ones.
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    CURLcode (*easy_perform)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    CURLHcode (*easy_header)(CURL*, const char*, size_t, unsigned int, int, curl_header**);
    CURLSH* (*share_init)();
    CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...);
    CURLSHcode (*share_cleanup)(CURLSH*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*);
    CURLMcode (*multi_wakeup)(CURLM*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};

// Opens libcurl once and ends in one of two states: a full table, or an empty table with the
// reason in Error. The forwarders rely on this when they test just their own pointer.
class TCurlLibrary {
public:
    TCurlLibrary()
    {
        // Never closed: libcurl's global state and the threads' handles live until the process ends.
        void* Handle = ::dlopen(FORMSMITH_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (Handle == nullptr) {
            // dlerror clears its message when read, so it is called once and the result kept; it
            // may also be null.
            const char* Reason = ::dlerror();
            Error = Reason != nullptr ? Reason : FORMSMITH_CURL_SONAME " cannot be opened";
            return;
        }
        // The chain stops at the first name that is not found, so Error names that one.
        bool Complete = Bind(Handle, Api.global_init, "curl_global_init")
            && Bind(Handle, Api.global_cleanup, "curl_global_cleanup")
            && Bind(Handle, Api.version_info, "curl_version_info") && Bind(Handle, Api.easy_init, "curl_easy_init")
            && Bind(Handle, Api.easy_cleanup, "curl_easy_cleanup") && Bind(Handle, Api.easy_reset, "curl_easy_reset")
            && Bind(Handle, Api.easy_setopt, "curl_easy_setopt")
            && Bind(Handle, Api.easy_getinfo, "curl_easy_getinfo")
            && Bind(Handle, Api.easy_perform, "curl_easy_perform")
            && Bind(Handle, Api.easy_strerror, "curl_easy_strerror")
            && Bind(Handle, Api.easy_header, "curl_easy_header") && Bind(Handle, Api.share_init, "curl_share_init")
            && Bind(Handle, Api.share_setopt, "curl_share_setopt")
            && Bind(Handle, Api.share_cleanup, "curl_share_cleanup")
            && Bind(Handle, Api.multi_init, "curl_multi_init")
            && Bind(Handle, Api.multi_cleanup, "curl_multi_cleanup")
            && Bind(Handle, Api.multi_add_handle, "curl_multi_add_handle")
            && Bind(Handle, Api.multi_remove_handle, "curl_multi_remove_handle")
            && Bind(Handle, Api.multi_perform, "curl_multi_perform")
            && Bind(Handle, Api.multi_poll, "curl_multi_poll")
            && Bind(Handle, Api.multi_wakeup, "curl_multi_wakeup")
            && Bind(Handle, Api.multi_info_read, "curl_multi_info_read")
            && Bind(Handle, Api.slist_append, "curl_slist_append")
            && Bind(Handle, Api.slist_free_all, "curl_slist_free_all");
        // Pointers bound before the failure are dropped too. If curl_multi_wakeup were lacking,
        // the 20 functions ahead of it would already be set, and callers would get a half-working
        // library.
        if (!Complete)
            Api = {};
    }

    // Starts with null pointers, which is what the forwarders see when the library does not open.
    TCurlApi Api {};
    std::string Error;

private:
    // The type of the table member is deduced and used for the cast, so the name given must belong
    // to that very member.
    template <typename TFunction> bool Bind(void* Handle, TFunction& Function, const char* Name)
    {
        // Looked up in the opened library itself, never in the program, whose own definitions
        // below carry the same names.
        void* Address = ::dlsym(Handle, Name);
        if (Address == nullptr) {
            Error = std::string(FORMSMITH_CURL_SONAME " lacks ") + Name;
            return false;
        }
        // dlsym returns a data pointer; POSIX systems allow its conversion to a function pointer.
        Function = reinterpret_cast<TFunction>(Address);
        return true;
    }
};

const TCurlLibrary& Library()
{
    // The first call from any thread opens the library, and others arriving meanwhile wait for it.
    // A failure is kept as well: later calls do not try again. After that the object is const and
    // is read without a lock.
    static const TCurlLibrary Instance;
    return Instance;
}

const TCurlApi& Api() { return Library().Api; }

} // namespace

const char* CurlLibraryName() { return FORMSMITH_CURL_SONAME; }

// One pointer can speak for the table because it is filled completely or not at all. Asking opens
// the library if nothing has yet.
bool CurlLibraryLoaded() { return Api().global_init != nullptr; }

// Empty when the library loaded.
std::string CurlLibraryError() { return Library().Error; }

extern "C" {

CURLcode curl_global_init(long Flags)
{
    return Api().global_init ? Api().global_init(Flags) : CURLE_FAILED_INIT;
}

void curl_global_cleanup()
{
    if (Api().global_cleanup)
        Api().global_cleanup();
}

curl_version_info_data* curl_version_info(CURLversion Age)
{
    return Api().version_info ? Api().version_info(Age) : nullptr;
}

CURL* curl_easy_init() { return Api().easy_init ? Api().easy_init() : nullptr; }

void curl_easy_cleanup(CURL* Handle)
{
    if (Api().easy_cleanup)
        Api().easy_cleanup(Handle);
}

void curl_easy_reset(CURL* Handle)
{
    if (Api().easy_reset)
        Api().easy_reset(Handle);
}

// A variadic call cannot be passed on as it stands, so the argument is taken out with its proper
// type and handed over in a new call.
CURLcode curl_easy_setopt(CURL* Handle, CURLoption Option, ...)
{
    const auto SetOption = Api().easy_setopt;
    // Tested before va_start, so this return needs no va_end.
    if (!SetOption)
        return CURLE_FAILED_INIT;
    // The option's number tells the type of its one argument, as libcurl reads it.
    va_list Arguments;
    va_start(Arguments, Option);
    CURLcode Result;
    // Option numbers are grouped by type in steps of 10000: CURLOPT_TIMEOUT, 13, is read as a
    // long, CURLOPT_COOKIEFILE, 10031, as a pointer and CURLOPT_WRITEFUNCTION, 20011, as a
    // function. The tests must stay in rising order. Callers must pass a real long for the first
    // group, since a plain int would be read with the wrong type.
    if (Option < CURLOPTTYPE_OBJECTPOINT)
        Result = SetOption(Handle, Option, va_arg(Arguments, long));
    else if (Option < CURLOPTTYPE_FUNCTIONPOINT)
        Result = SetOption(Handle, Option, va_arg(Arguments, void*));
    else if (Option < CURLOPTTYPE_OFF_T)
        Result = SetOption(Handle, Option, va_arg(Arguments, TAnyFunction));
    else if (Option < CURLOPTTYPE_BLOB)
        Result = SetOption(Handle, Option, va_arg(Arguments, curl_off_t));
    else
        Result = SetOption(Handle, Option, va_arg(Arguments, void*));
    va_end(Arguments);
    return Result;
}

CURLcode curl_easy_getinfo(CURL* Handle, CURLINFO Info, ...)
{
    if (!Api().easy_getinfo)
        return CURLE_FAILED_INIT;
    // Every query takes one pointer to where its answer goes.
    va_list Arguments;
    va_start(Arguments, Info);
    // The pointer may lead to a long, a double or a string pointer; libcurl picks the type from
    // Info, so void* serves for them all.
    const CURLcode Result = Api().easy_getinfo(Handle, Info, va_arg(Arguments, void*));
    va_end(Arguments);
    return Result;
}

CURLcode curl_easy_perform(CURL* Handle)
{
    return Api().easy_perform ? Api().easy_perform(Handle) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode Code)
{
    // The fallback is a literal, so callers can keep and print it like libcurl's own texts,
    // whatever the code.
    return Api().easy_strerror ? Api().easy_strerror(Code) : "libcurl is not available";
}

CURLHcode curl_easy_header(
    CURL* Handle, const char* Name, size_t Index, unsigned int Origin, int Request, curl_header** Header)
{
    return Api().easy_header ? Api().easy_header(Handle, Name, Index, Origin, Request, Header) : CURLHE_NOT_BUILT_IN;
}

CURLSH* curl_share_init() { return Api().share_init ? Api().share_init() : nullptr; }

CURLSHcode curl_share_setopt(CURLSH* Share, CURLSHoption Option, ...)
{
    const auto SetOption = Api().share_setopt;
    if (!SetOption)
        return CURLSHE_NOT_BUILT_IN;
    va_list Arguments;
    va_start(Arguments, Option);
    CURLSHcode Result;
    // Share options have no number ranges to go by, so they are told apart by name. The lock data
    // kind travels as an int, the lock callbacks as functions, and the rest, such as
    // CURLSHOPT_USERDATA, as a pointer. A new option taking another type needs its own case.
    switch (Option) {
    case CURLSHOPT_SHARE:
    case CURLSHOPT_UNSHARE:
        Result = SetOption(Share, Option, va_arg(Arguments, int));
        break;
    case CURLSHOPT_LOCKFUNC:
    case CURLSHOPT_UNLOCKFUNC:
        Result = SetOption(Share, Option, va_arg(Arguments, TAnyFunction));
        break;
    default:
        Result = SetOption(Share, Option, va_arg(Arguments, void*));
        break;
    }
    va_end(Arguments);
    return Result;
}

CURLSHcode curl_share_cleanup(CURLSH* Share)
{
    return Api().share_cleanup ? Api().share_cleanup(Share) : CURLSHE_INVALID;
}

// Without the library no multi handle comes into being, so the functions below that return a
// CURLMcode answer CURLM_BAD_HANDLE.
CURLM* curl_multi_init() { return Api().multi_init ? Api().multi_init() : nullptr; }

CURLMcode curl_multi_cleanup(CURLM* Multi)
{
    return Api().multi_cleanup ? Api().multi_cleanup(Multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* Multi, CURL* Handle)
{
    return Api().multi_add_handle ? Api().multi_add_handle(Multi, Handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* Multi, CURL* Handle)
{
    return Api().multi_remove_handle ? Api().multi_remove_handle(Multi, Handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* Multi, int* Running)
{
    // Running is not written when the library is absent, so the result must be checked before the
    // count is used.
    return Api().multi_perform ? Api().multi_perform(Multi, Running) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* Multi, curl_waitfd* Extra, unsigned int Count, int Timeout, int* Ready)
{
    // Returns at once without the library instead of waiting out Timeout; a loop around it must
    // stop on the error or it will spin.
    return Api().multi_poll ? Api().multi_poll(Multi, Extra, Count, Timeout, Ready) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM* Multi)
{
    return Api().multi_wakeup ? Api().multi_wakeup(Multi) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* Multi, int* Queued)
{
    // Null also means that no message is left, so a loop reading messages simply ends; Queued then
    // stays unwritten if the library is absent.
    return Api().multi_info_read ? Api().multi_info_read(Multi, Queued) : nullptr;
}

curl_slist* curl_slist_append(curl_slist* List, const char* Text)
{
    // Null leaves List untouched and still owned by the caller, as when libcurl runs out of
    // memory. AppendHeader depends on this: it gives up its old pointer only after a non-null
    // result.
    return Api().slist_append ? Api().slist_append(List, Text) : nullptr;
}

void curl_slist_free_all(curl_slist* List)
{
    // Nothing to free otherwise, as curl_slist_append makes no list without the library.
    if (Api().slist_free_all)
        Api().slist_free_all(List);
}

} // extern "C"
