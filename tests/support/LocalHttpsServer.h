// A small HTTPS server on 127.0.0.1 for tests, with a certificate made for it at start (valid
// for "localhost" and 127.0.0.1) that the client is told to trust. Besides whole answers it
// can cut a body short or stop sending in the middle, as a broken or hanging server would.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpsServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        std::string extraHeaders;  // whole header lines, each ending in "\r\n"
        // With cutAfter >= 0: Content-Length announces the whole body, only this many bytes
        // are sent, then the connection is dropped (or, with hang, kept silent until the
        // server ends).
        long cutAfter = -1;
        bool hang = false;
    };
    using Handler = std::function<Response(const std::string& target, std::size_t index)>;

    // certificateFile: where the server's certificate is written (PEM), for the client.
    LocalHttpsServer(Handler handler, std::string certificateFile);
    ~LocalHttpsServer();
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    const std::string& CertificateFile() const { return m_certificateFile; }
    std::vector<std::string> Targets() const;

private:
    void Run();
    void Serve(int connection, std::size_t index);

    Handler m_handler;
    std::string m_certificateFile;
    void* m_context = nullptr;  // SSL_CTX*
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};

    mutable std::mutex m_lock;
    std::condition_variable m_stopped;
    std::vector<std::string> m_targets;
    std::thread m_thread;
};
