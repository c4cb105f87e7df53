/*
 * Implements the update check's two IHttpFetch clients on the libcurl calls bound by CurlApi. Each
 * Get makes sure libcurl is loaded, creates an EasyHandle and applies SetCommonOptions plus its
 * own stall limit. It then runs a blocking transfer into a string and maps the outcome to an
 * HttpFetchResult, whose status text is meant for the log. The primary client retries only
 * connection failures and accepts 2xx. The fallback client makes one attempt, accepts 200 or codes
 * starting with 30, and converts the body from the response's charset. The two factories are the
 * only names this file exports.
 */
#include "update/CurlHttpClients.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>

#include <curl/curl.h>

#include "platform/CodeSet.h"
#include "update/CurlApi.h"

namespace update {

namespace {

// Used as the connect time-out in milliseconds, and, divided by 1000, as the fallback client's
// stall time in seconds.
constexpr long kTimeoutMs = 10000;
// This counts retries after the first attempt, so a primary fetch performs the transfer at most
// four times.
constexpr int kConnectRetries = 3;

// The bound libcurl calls; only used once CurlApi::Get() has succeeded.
const CurlApi& Curl() { return *CurlApi::Get(); }

// libcurl write callback that appends each chunk to the std::string given as WRITEDATA; returning
// the full byte count tells libcurl the chunk was accepted.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Owns one easy handle and its header list and frees both on scope exit, so every early return in
// Get releases them. Copying is deleted because a copy would free them twice. The header list must
// outlive the transfer, because libcurl keeps only a pointer to it.
class EasyHandle {
public:
    EasyHandle() : m_handle(Curl().easy_init()) {}
    ~EasyHandle() {
        if (m_handle != nullptr) {
            Curl().easy_cleanup(m_handle);
        }
        Curl().slist_free_all(m_headers);
    }
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;

    CURL* get() const { return m_handle; }
    // slist_append returns the new list head, which replaces m_headers.
    void AddHeader(const char* line) { m_headers = Curl().slist_append(m_headers, line); }
    curl_slist* headers() const { return m_headers; }

private:
    CURL* m_handle;
    curl_slist* m_headers = nullptr;
};

// What both clients share: a plain GET of http or https only, redirects followed within
// those schemes, certificates and host names verified, no signals on the worker thread.
void SetCommonOptions(CURL* handle, const std::string& url, std::string* body) {
    // body must stay alive until easy_perform returns, since the write callback appends to it
    // through this pointer.
    Curl().easy_setopt(handle, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    Curl().easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    Curl().easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    Curl().easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
    Curl().easy_setopt(handle, CURLOPT_WRITEDATA, body);
}

// Returns the code of the last response received, or 0 when none arrived; with redirects followed,
// this is the final hop's code.
long ResponseCode(CURL* handle) {
    long code = 0;
    Curl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// Separates failing to reach the server from other errors: either a refused connection, or a
// time-out with a zero connect time, meaning no connection was made. A time-out after connecting
// does not count, so it is neither retried nor reported as a connection failure.
bool IsConnectFailure(CURL* handle, CURLcode rc) {
    if (rc == CURLE_COULDNT_CONNECT) {
        return true;
    }
    curl_off_t connected = 0;
    Curl().easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected);
    return rc == CURLE_OPERATION_TIMEDOUT && connected == 0;
}

// Formats one unsigned long into a 160-byte buffer; snprintf cuts longer output at 159 bytes.
std::string Format(const char* format, unsigned long number) {
    char text[160];
    std::snprintf(text, sizeof(text), format, number);
    return text;
}

class PrimaryHttpClient : public IHttpFetch {
public:
    HttpFetchResult Get(const std::string& address) override {
        std::string url = address;
        url.erase(std::remove(url.begin(), url.end(), ' '), url.end());
        HttpFetchResult result;
        if (CurlApi::Get() == nullptr) {
            result.status = "OpenRequest失败";  // no HTTP library on this system
            return result;
        }
        // The URL API is used only to validate the address; its handle is released at once, and
        // the transfer is given the string itself.
        CURLU* parts = Curl().url();
        const CURLUcode parsed = Curl().url_set(parts, CURLUPART_URL, url.c_str(), 0);
        Curl().url_cleanup(parts);
        if (parsed != CURLUE_OK) {
            result.status = "Url格式错误" + std::string(Curl().url_strerror(parsed)) +
                            Format("【系统错误码:%lu】", static_cast<unsigned long>(parsed));
            return result;
        }
        EasyHandle easy;
        if (easy.get() == nullptr) {
            result.status = "OpenRequest失败";
            return result;
        }
        std::string body;
        SetCommonOptions(easy.get(), url, &body);
        // The server side of the original deployment expects this header block; an empty
        // Referer is sent as such ("Referer;" is libcurl's spelling of an empty header).
        easy.AddHeader("Referer;");
        easy.AddHeader("Content-Type: application/x-www-form-urlencoded");
        easy.AddHeader("Accept: */*");
        easy.AddHeader("Connection: Keep-Alive");
        Curl().easy_setopt(easy.get(), CURLOPT_HTTPHEADER, easy.headers());
        // No overall limit is set for this client; a transfer that stalls for a minute ends.
        Curl().easy_setopt(easy.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl().easy_setopt(easy.get(), CURLOPT_LOW_SPEED_TIME, 60L);

        CURLcode rc = CURLE_OK;
        // Each attempt reuses the same handle and options, and the body is cleared so that partial
        // data from a failed attempt is dropped. The loop stops at the first result that is not a
        // connection failure.
        for (int attempt = 0; attempt <= kConnectRetries; ++attempt) {
            body.clear();
            rc = Curl().easy_perform(easy.get());
            if (!IsConnectFailure(easy.get(), rc)) {
                break;
            }
        }
        if (rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL) {
            result.status = "Url格式错误" + std::string(Curl().easy_strerror(rc)) +
                            Format("【系统错误码:%lu】", static_cast<unsigned long>(rc));
            return result;
        }
        // This is set before the checks below, so a time-out is flagged whichever status text
        // follows.
        result.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        // Asked again because the loop may have run out of attempts with a connection failure
        // still in rc.
        if (rc == CURLE_COULDNT_RESOLVE_HOST || IsConnectFailure(easy.get(), rc)) {
            result.status = "连接服务器失败";
            return result;
        }
        if (rc != CURLE_OK) {
            result.status = "SendRequest失败";
            return result;
        }
        const long code = ResponseCode(easy.get());
        // Only 2xx succeeds; a 404, for example, yields the formatted status with 404 and no body.
        if (code < 200 || code > 299) {
            // The trailing "l" is part of the message as the log has always shown it.
            result.status = Format("请求状态错误：%lul", static_cast<unsigned long>(code));
            return result;
        }
        result.ok = true;
        result.status = "Success";
        result.body = std::move(body);
        return result;
    }
};

// Extracts the charset parameter from a Content-Type value, matching its name case-insensitively:
// text/html; Charset="GBK" yields GBK. Returns empty when there is no header or no charset.
std::string CharsetOf(const char* contentType) {
    if (contentType == nullptr) {
        return {};
    }
    std::string lower = contentType;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    // The position found in the lowered copy is valid in the original because tolower keeps the
    // length; cutting the original keeps the charset's own case.
    std::string charset = std::string(contentType).substr(at + 8);
    // The value ends at the next ';', space or tab, and any quotes are then removed.
    charset = charset.substr(0, charset.find_first_of("; \t"));
    charset.erase(std::remove(charset.begin(), charset.end(), '"'), charset.end());
    return charset;
}

class FallbackHttpClient : public IHttpFetch {
public:
    HttpFetchResult Get(const std::string& url) override {
        HttpFetchResult result;
        if (CurlApi::Get() == nullptr) {
            result.status = "OpenRequest失败";  // no HTTP library on this system
            return result;
        }
        EasyHandle easy;
        if (easy.get() == nullptr) {
            result.status = Format("网络异常,请检查网络设置。%lu",
                                   static_cast<unsigned long>(CURLE_FAILED_INIT));
            return result;
        }
        std::string body;
        SetCommonOptions(easy.get(), url, &body);
        // Sending and receiving may each pause for at most the time-out.
        Curl().easy_setopt(easy.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        // This gives 10 seconds: a transfer slower than 1 byte per second for that long is
        // aborted.
        Curl().easy_setopt(easy.get(), CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
        const CURLcode rc = Curl().easy_perform(easy.get());
        if (rc != CURLE_OK) {
            result.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
            result.status = Format("网络异常,请检查网络设置。%lu", static_cast<unsigned long>(rc));
            return result;
        }
        const std::string code = std::to_string(ResponseCode(easy.get()));
        // Accepts 200 and any code whose text starts with "30", such as 301 or 304; a 204 or 404
        // fails with its code appended.
        if (code != "200" && code.rfind("30", 0) != 0) {
            result.status = "网络异常,请检查网络设置. RetCode:" + code;
            return result;
        }
        const char* contentType = nullptr;
        Curl().easy_getinfo(easy.get(), CURLINFO_CONTENT_TYPE, &contentType);
        const std::string charset = CharsetOf(contentType);
        // When there is no charset or the conversion fails, the received bytes are kept unchanged
        // as the body.
        if (charset.empty() || !platform::CharsetToUtf8(body, charset, &result.body)) {
            result.body = std::move(body);
        }
        result.ok = true;
        result.status = "Success";
        return result;
    }
};

}  // namespace

// Each call returns a new client; the clients keep no state between calls.
std::unique_ptr<IHttpFetch> MakePrimaryHttpClient() {
    return std::make_unique<PrimaryHttpClient>();
}

std::unique_ptr<IHttpFetch> MakeFallbackHttpClient() {
    return std::make_unique<FallbackHttpClient>();
}

}  // namespace update
