/*
 * Loads libcurl on first use and fills the CurlApi table of function pointers once per process.
 * std::call_once makes concurrent first callers wait for one loader, and later calls only read the
 * stored outcome. The library handle stays loaded in a static for the rest of the process.
 */
#include "update/CurlApi.h"

#include <memory>
#include <mutex>

#include "platform/SharedLibrary.h"

namespace {

// Resolves one symbol into a field of the matching pointer type; returns false when the symbol is
// missing.
template <typename Fn>
bool Bind(const platform::SharedLibrary& library, const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(library.Symbol(name));
    return *fn != nullptr;
}

}  // namespace

const CurlApi* CurlApi::Get(std::string* error) {
    static std::once_flag once;
    static std::unique_ptr<platform::SharedLibrary> library;
    static CurlApi api;
    static bool bound = false;
    static std::string reason;
    std::call_once(once, [] {
        library = platform::LoadSharedLibrary("libcurl.so.4", &reason);
        if (!library) {
            return;
        }
        const platform::SharedLibrary& l = *library;
        // The && chain stops at the first missing symbol, leaving the later fields null; the table
        // is returned only if every symbol bound.
        bound = Bind(l, "curl_global_init", &api.global_init) &&
                Bind(l, "curl_easy_init", &api.easy_init) &&
                Bind(l, "curl_easy_setopt", &api.easy_setopt) &&
                Bind(l, "curl_easy_perform", &api.easy_perform) &&
                Bind(l, "curl_easy_getinfo", &api.easy_getinfo) &&
                Bind(l, "curl_easy_cleanup", &api.easy_cleanup) &&
                Bind(l, "curl_easy_strerror", &api.easy_strerror) &&
                Bind(l, "curl_slist_append", &api.slist_append) &&
                Bind(l, "curl_slist_free_all", &api.slist_free_all) &&
                Bind(l, "curl_url", &api.url) && Bind(l, "curl_url_set", &api.url_set) &&
                Bind(l, "curl_url_cleanup", &api.url_cleanup) &&
                Bind(l, "curl_url_strerror", &api.url_strerror);
        if (!bound) {
            reason = "libcurl.so.4 lacks a call the update check needs";
            return;
        }
        // Reached only after every symbol is bound, and only once.
        api.global_init(CURL_GLOBAL_DEFAULT);
    });
    // The stored reason is copied into error on every failing call, not only on the first.
    if (!bound && error != nullptr) {
        *error = reason;
    }
    return bound ? &api : nullptr;
}
