/*
 * Runs a single-threaded HTTP/1.1 server on a loopback port for tests. The constructor binds and
 * listens before starting the thread, so Port and Url work at once. Run polls the listener
 * together with a wake pipe and hands one connection at a time to Serve. Serve reads up to the
 * blank line, parses the request line and headers, and records the request under the lock. It then
 * wakes waiters and writes the handler's answer. The destructor writes to the pipe, which ends Run
 * and any Serve still waiting. RefusingPort binds without listening.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace {

// Binds a TCP socket to 127.0.0.1 on a free port and returns the port.
std::uint16_t BindLoopback(int fd) {
    // Port 0 lets the kernel pick a free port; getsockname reads back the chosen one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        throw std::runtime_error("bind failed");
    }
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string TrimSpaces(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // Trailing \r is also removed, since getline leaves it on each header line: " text/xml\r"
    // becomes "text/xml". A line of only blanks gives an empty string.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            // Any code not listed gets the generic phrase "Status".
            return "Status";
    }
}

void SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; on an error the rest
        // is dropped silently.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : m_handler(std::move(handler)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_port = BindLoopback(m_listener);
    ::listen(m_listener, 16);
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The thread starts last, once the listener and pipe exist.
    m_thread = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
    const char stop = 'x';
    // The byte is never read, so the pipe stays readable and wakes both Serve's poll and Run's.
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &stop, 1);
    // Join before closing, so the thread never polls closed descriptors.
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

LocalHttpServer::Handler LocalHttpServer::Always(Response response) {
    // The index is ignored and the response is copied into the closure.
    return [response](const Request&, std::size_t) { return response; };
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const {
    std::lock_guard lock(m_lock);
    return m_requests;
}

bool LocalHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock lock(m_lock);
    // The predicate is checked first under the lock, so requests that came before the call count
    // too.
    return m_arrived.wait_for(lock, deadline, [&] { return m_requests.size() >= count; });
}

void LocalHttpServer::Run() {
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // A failed poll, for example one interrupted by a signal, is simply retried.
        if (::poll(fds, 2, -1) < 0) {
            continue;
        }
        // The wake pipe is checked before the listener, so stopping wins over a waiting
        // connection.
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                // Connections are served one after another; the next accept waits until this one
                // is closed.
                Serve(connection);
                ::close(connection);
            }
        }
    }
}

void LocalHttpServer::Serve(int connection) {
    std::string received;
    char buffer[4096];
    // Only the head is read; any request body is ignored.
    while (received.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // A client that never finishes its request must not keep the server from stopping.
        if (::poll(fds, 2, 10000) <= 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }

    Request request;
    std::istringstream lines(received.substr(0, received.find("\r\n\r\n")));
    std::string line;
    // "GET /a?b=1 HTTP/1.1\r" gives method "GET" and target "/a?b=1"; the version is not read.
    std::getline(lines, line);
    std::istringstream first(line);
    first >> request.method >> request.target;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        // Lines without a colon are skipped, and a repeated header keeps its last value.
        if (colon != std::string::npos) {
            request.headers[Lower(line.substr(0, colon))] = TrimSpaces(line.substr(colon + 1));
        }
    }
    std::size_t index = 0;
    {
        std::lock_guard lock(m_lock);
        // Taken under the same lock as the push, so the index is the request's position in
        // m_requests.
        index = m_requests.size();
        m_requests.push_back(request);
    }
    m_arrived.notify_all();

    // The request is recorded before the handler runs, so a waiter can see it before any answer is
    // sent.
    const Response response = m_handler(request, index);
    if (response.hangUp) {
        // Run then closes the connection, and the client gets no reply at all.
        return;
    }
    std::string reply =
        "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    reply += "Content-Type: " + response.contentType + "\r\n";
    reply += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    // Extra headers go between Content-Length and Connection; each must carry its own CRLF.
    reply += response.extraHeaders;
    reply += "Connection: close\r\n\r\n";
    reply += response.body;
    SendAll(connection, reply);
}

RefusingPort::RefusingPort() {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Bound but never listening, so TCP connects to this port are refused.
    m_port = BindLoopback(m_socket);
}

RefusingPort::~RefusingPort() {
    ::close(m_socket);
}

std::string RefusingPort::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}
