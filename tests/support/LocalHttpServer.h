// A small HTTP server on 127.0.0.1 for tests: it answers each request with what its handler
// returns and records every request, so a test sees what a client sent and in which order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;                          // path and query as sent
        std::map<std::string, std::string> headers;  // names in lower case
    };

    struct Response {
        Response(int code = 200, std::string text = {}, std::string type = "text/xml")
            : status(code), body(std::move(text)), contentType(std::move(type)) {}

        int status = 200;
        std::string body;
        std::string contentType = "text/xml";
        bool hangUp = false;       // close the connection without answering
        std::string extraHeaders;  // whole header lines, each ending in "\r\n"
    };

    // Called on the server thread with the request and its index (0 for the first).
    using Handler = std::function<Response(const Request&, std::size_t index)>;

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // A handler that gives every request the same answer.
    static Handler Always(Response response);

    std::uint16_t Port() const { return m_port; }
    std::string Url(const std::string& path = "/") const;

    std::vector<Request> Requests() const;
    // Waits until at least `count` requests have arrived; false when the deadline passes.
    bool WaitForRequests(std::size_t count,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;

private:
    void Run();
    void Serve(int connection);

    Handler m_handler;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::vector<Request> m_requests;

    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens: connections are refused at once. The port stays
// bound for the object's lifetime so no other program can take it meanwhile.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::uint16_t Port() const { return m_port; }
    std::string Url(const std::string& path = "/") const;

private:
    int m_socket = -1;
    std::uint16_t m_port = 0;
};
