#include "platform/posix/PosixEndpoints.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "platform/FileAccess.h"
#include "platform/JsonParse.h"
#include "platform/posix/EndpointFrame.h"
#include "platform/posix/IpcFolder.h"
#include "platform/posix/PosixEndpoint.h"

namespace platform::posix {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Remaining(Clock::time_point deadline) {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

enum class IoResult { Done, Broken, TimedOut };

// Waits until the socket is ready for `events` or the deadline passes; false on time-out.
bool WaitReady(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    int ready = 0;
    do {
        const auto left = Remaining(deadline);
        ready = left.count() == 0 ? 0 : ::poll(&p, 1, static_cast<int>(left.count()));
    } while (ready < 0 && errno == EINTR);
    return ready != 0;
}

IoResult WriteAll(int fd, const std::string& bytes, Clock::time_point deadline) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitReady(fd, POLLOUT, deadline)) {
                return IoResult::TimedOut;
            }
            continue;
        }
        return IoResult::Broken;
    }
    return IoResult::Done;
}

// Reads exactly `size` bytes; *got tells how many arrived before a failure. With
// `waitFirst` it waits for bytes before the first read (a reply that cannot be there yet).
IoResult ReadExactly(int fd, std::string* bytes, std::size_t size, Clock::time_point deadline,
                     std::size_t* got, bool waitFirst) {
    bytes->assign(size, '\0');
    *got = 0;
    if (waitFirst && !WaitReady(fd, POLLIN, deadline)) {
        return IoResult::TimedOut;
    }
    while (*got < size) {
        const ssize_t n = ::recv(fd, bytes->data() + *got, size - *got, MSG_DONTWAIT);
        if (n > 0) {
            *got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            return IoResult::Broken;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitReady(fd, POLLIN, deadline)) {
                return IoResult::TimedOut;
            }
            continue;
        }
        return IoResult::Broken;
    }
    return IoResult::Done;
}

// Property files are a few dozen bytes; the folder is open to every process of the user, so
// a name there may be a link to a device or a FIFO.
constexpr std::size_t kMaxPropsBytes = 64 * 1024;

std::atomic<std::uint32_t> g_nextSerial{0};

// A handle is the id of the process that made the endpoint, then a serial of this many bits.
constexpr int kHandleSerialBits = 20;

// Sends the probe frame on a fresh connection and waits briefly for the transport's reply.
bool Probe(int fd) {
    EndpointMessage probe;
    probe.message = kProbeMessage;
    std::string frame;
    if (!EncodeFrame(probe, false, &frame)) {
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(200);
    std::string reply;
    std::size_t got = 0;
    return WriteAll(fd, frame, deadline) == IoResult::Done &&
           ReadExactly(fd, &reply, kFrameReplySize, deadline, &got, true) == IoResult::Done;
}

}  // namespace

struct PosixEndpoints::Connection {
    // Held by the sender for the whole exchange.
    std::timed_mutex lock;
    // Guards changes of `fd` against Abandon, which shuts the socket down from another thread.
    std::mutex fdLock;
    int fd = -1;
    bool abandoned = false;
    ~Connection() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // False when the connection was abandoned in the meantime (the new socket is closed).
    bool Adopt(int newFd) {
        std::lock_guard guard(fdLock);
        if (abandoned) {
            ::close(newFd);
            return false;
        }
        fd = newFd;
        return true;
    }
    void Close() {
        std::lock_guard guard(fdLock);
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    // Wakes a sender that waits on the socket: its poll sees the end of the connection.
    void ShutDown() {
        std::lock_guard guard(fdLock);
        abandoned = true;
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
};

bool PeerIsTrusted(int fd, std::string* who) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        *who = "an unknown peer";
        return false;
    }
    *who = "process " + std::to_string(credentials.pid) + " of user " +
           std::to_string(credentials.uid);
    return credentials.uid == ::geteuid() || credentials.uid == 0;
}

pid_t PeerProcess(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return 0;
    }
    return credentials.pid;
}

int ConnectEndpointSocket(const std::string& path, std::chrono::milliseconds timeout,
                          std::string* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        *error = "path too long";
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return -1;
    }
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            break;
        }
        // A full backlog: the listener is alive but busy.
        if ((errno == EAGAIN || errno == EINTR) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const int saved = errno;
        *error = std::strerror(saved);
        ::close(fd);
        errno = saved;
        return -1;
    }
    std::string who;
    if (!PeerIsTrusted(fd, &who)) {
        *error = "endpoint is held by " + who;
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

PosixEndpoints::PosixEndpoints(LogSink log, std::string folder, EndpointLimits limits)
    : m_log(std::move(log)), m_folder(std::move(folder)), m_limits(limits) {
    if (m_folder.empty()) {
        const IpcFolder prepared = PrepareIpcFolder();
        if (prepared.path.empty()) {
            Log(prepared.error);
        }
        m_folder = prepared.path;
    }
}

PosixEndpoints::~PosixEndpoints() = default;

void PosixEndpoints::Log(const std::string& line) const {
    if (m_log) {
        m_log(line);
    }
}

void PosixEndpoints::ReportUnreadableProperties(EndpointHandle handle, const std::string& why) {
    // Every look-up reads the folder again: one line per file is enough.
    {
        std::lock_guard lock(m_unreadableLock);
        if (!m_unreadable.insert(handle).second) {
            return;
        }
    }
    Log("endpoint properties skipped: " + PropsPath(handle) + ": " + why);
}

std::string PosixEndpoints::SocketPath(EndpointHandle handle) const {
    return m_folder + "/" + std::to_string(handle) + ".sock";
}

std::string PosixEndpoints::PropsPath(EndpointHandle handle) const {
    return m_folder + "/" + std::to_string(handle) + ".props";
}

std::unique_ptr<IEndpoint> PosixEndpoints::Create(const EndpointProperties& properties,
                                                  IMainLoop& loop, EndpointReceiver receiver) {
    if (m_folder.empty()) {
        Log("endpoint not created: no usable IPC folder");
        return nullptr;
    }
    // Unique among live processes: this process's id and a serial of its own.
    const EndpointHandle handle =
        (static_cast<EndpointHandle>(::getpid()) << kHandleSerialBits) |
        ((g_nextSerial.fetch_add(1) + 1) & ((1 << kHandleSerialBits) - 1));
    PosixEndpoint::Setup setup;
    setup.handle = handle;
    setup.socketPath = SocketPath(handle);
    setup.propsPath = PropsPath(handle);
    setup.properties = properties;
    setup.limits = m_limits;
    setup.log = m_log;
    return PosixEndpoint::Open(std::move(setup), loop, std::move(receiver));
}

EndpointHandle PosixEndpoints::Find(const std::string& name, std::int64_t value) {
    const std::vector<EndpointHandle> found = Scan(name, value, true);
    return found.empty() ? 0 : found.front();
}

std::vector<EndpointHandle> PosixEndpoints::FindAll(const std::string& name, std::int64_t value) {
    return Scan(name, value, false);
}

std::vector<EndpointHandle> PosixEndpoints::Scan(const std::string& name, std::int64_t value,
                                                 bool firstOnly) {
    std::vector<EndpointHandle> found;
    if (m_folder.empty()) {
        return found;
    }
    std::vector<EndpointHandle> handles;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".props") {
            continue;
        }
        const std::string stem = path.stem().string();
        if (stem.empty() || stem.size() > 18 ||
            stem.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        handles.push_back(std::stoll(stem));
    }
    std::sort(handles.begin(), handles.end());
    std::optional<EndpointHandle> silent;
    for (const EndpointHandle handle : handles) {
        std::string text;
        const ReadOutcome read = ReadRegularFile(PropsPath(handle), &text, {kMaxPropsBytes, false});
        if (read != ReadOutcome::Read) {
            if (read != ReadOutcome::Missing) {
                ReportUnreadableProperties(handle, ReadOutcomeText(read));
            }
            continue;
        }
        Json::Value properties;
        std::string errors;
        if (!ParseJson(text, &properties, &errors) || !properties.isObject()) {
            ReportUnreadableProperties(handle, errors.empty() ? "not an object" : errors);
            continue;
        }
        const Json::Value& property = properties[name];
        if (!property.isIntegral() || property.asInt64() != value) {
            continue;
        }
        std::string error;
        const int fd =
            ConnectEndpointSocket(SocketPath(handle), std::chrono::milliseconds(200), &error);
        if (fd < 0) {
            if (errno == ECONNREFUSED || errno == ENOENT) {
                // Left behind by an endpoint whose process died.
                std::filesystem::remove(PropsPath(handle), ec);
                std::filesystem::remove(SocketPath(handle), ec);
            }
            continue;
        }
        // A handle names the process that made it; a socket held by another process is an
        // entry planted to catch messages meant for someone else.
        const pid_t holder = PeerProcess(fd);
        if (holder != 0 && holder != static_cast<pid_t>(handle >> kHandleSerialBits)) {
            ::close(fd);
            ReportUnreadableProperties(handle, "its socket is held by process " +
                                                   std::to_string(holder) +
                                                   ", not by the one its handle names");
            continue;
        }
        if (!firstOnly) {
            ::close(fd);
            found.push_back(handle);
            continue;
        }
        const bool answers = Probe(fd);
        ::close(fd);
        if (answers) {
            return {handle};
        }
        // Alive but silent (stopped, or busy): taken only when no other one answers.
        if (!silent) {
            silent = handle;
        }
    }
    if (silent) {
        found.push_back(*silent);
    }
    return found;
}

std::shared_ptr<PosixEndpoints::Connection> PosixEndpoints::ConnectionTo(EndpointHandle to) {
    std::lock_guard lock(m_connectionsLock);
    if (m_abandoned.count(to) != 0) {
        return nullptr;
    }
    auto& connection = m_connections[to];
    if (!connection) {
        connection = std::make_shared<Connection>();
    }
    return connection;
}

void PosixEndpoints::Forget(EndpointHandle to, const std::shared_ptr<Connection>& connection) {
    std::lock_guard lock(m_connectionsLock);
    auto it = m_connections.find(to);
    if (it != m_connections.end() && it->second == connection) {
        m_connections.erase(it);
    }
}

std::optional<std::int64_t> PosixEndpoints::Send(EndpointHandle to,
                                                 const EndpointMessage& message) {
    return Deliver(to, message, false, m_limits.sendCap);
}

std::optional<std::int64_t> PosixEndpoints::SendWithin(EndpointHandle to,
                                                       const EndpointMessage& message,
                                                       std::chrono::milliseconds cap) {
    return Deliver(to, message, false, std::min(cap, m_limits.sendCap));
}

bool PosixEndpoints::Post(EndpointHandle to, const EndpointMessage& message) {
    return Deliver(to, message, true, m_limits.sendCap).has_value();
}

void PosixEndpoints::Abandon(EndpointHandle to) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(m_connectionsLock);
        m_abandoned.insert(to);
        auto it = m_connections.find(to);
        if (it != m_connections.end()) {
            connection = it->second;
        }
    }
    if (connection) {
        connection->ShutDown();
    }
}

std::optional<std::int64_t> PosixEndpoints::Deliver(EndpointHandle to,
                                                    const EndpointMessage& message, bool posted,
                                                    std::chrono::milliseconds sendCap) {
    if (to <= 0 || m_folder.empty()) {
        return std::nullopt;
    }
    // Log lines only: built when one is written.
    const auto target = [to] { return "endpoint " + std::to_string(to); };
    std::string frame;
    if (!EncodeFrame(message, posted, &frame) || message.data.size() > m_limits.maxData) {
        Log("message to " + target() + " not sent: " + std::to_string(message.data.size()) +
            " bytes is too large");
        return std::nullopt;
    }
    const auto deadline = Clock::now() + sendCap;
    const auto cap = [sendCap] { return std::to_string(sendCap.count()) + " ms"; };
    // A kept connection the peer has closed in the meantime fails at once; one fresh attempt
    // follows. The peer had not taken the frame, since it always replies before handling.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::shared_ptr<Connection> connection = ConnectionTo(to);
        if (!connection) {
            return std::nullopt;
        }
        std::unique_lock lock(connection->lock, std::defer_lock);
        if (!lock.try_lock_until(deadline)) {
            Log("message to " + target() +
                " given up: the peer is still busy with an earlier one after " + cap());
            return std::nullopt;
        }
        const bool reused = connection->fd >= 0;
        if (!reused) {
            std::string error;
            const int fd = ConnectEndpointSocket(SocketPath(to), Remaining(deadline), &error);
            if (fd < 0 || !connection->Adopt(fd)) {
                // A dead endpoint fails quietly; a foreign one is worth a line.
                if (errno == EPERM) {
                    Log("message to " + target() + " not sent: " + error);
                }
                lock.unlock();
                Forget(to, connection);
                return std::nullopt;
            }
        }
        IoResult result = WriteAll(connection->fd, frame, deadline);
        if (result == IoResult::Done && posted) {
            return 0;
        }
        std::string reply;
        std::size_t got = 0;
        if (result == IoResult::Done) {
            result = ReadExactly(connection->fd, &reply, kFrameReplySize, deadline, &got, true);
            if (result == IoResult::Done) {
                return DecodeReply(reply);
            }
        }
        // Whatever the peer might still send on this connection belongs to this message.
        connection->Close();
        if (result == IoResult::TimedOut) {
            Log("message to " + target() + " given up: no reply within " + cap());
            return std::nullopt;
        }
        if (!reused || got > 0) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace platform::posix
