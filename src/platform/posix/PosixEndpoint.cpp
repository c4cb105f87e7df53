/*
 * Serves one listening Unix socket from a receiver thread of its own. Open binds and listens,
 * registers the eventfd and the socket with epoll, starts Run, and only then publishes the
 * properties file that lookups search for. Run waits on epoll. Accept admits trusted peers within
 * the connection limits, and ReadFrom splits their bytes into frames, replies at once to each
 * frame that is not posted, and posts the message to the owner's main loop. The shared Delivery
 * counts posted but unhandled messages, so reading pauses while the owner is behind. The
 * destructor stops the thread through the eventfd and removes both files.
 */
#include "platform/posix/PosixEndpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include <json/value.h>
#include <json/writer.h>

#include "platform/FileAccess.h"
#include "platform/posix/EndpointFrame.h"

namespace platform::posix {

namespace {

using Clock = std::chrono::steady_clock;

std::string Errno(const char* call) {
    return std::string(call) + ": " + std::strerror(errno);
}

// Writes the properties beside the socket under a temporary name and renames it, so that a
// reader never sees half a file.
bool PublishProperties(const std::string& path, const EndpointProperties& properties) {
    Json::Value object(Json::objectValue);
    for (const auto& [name, value] : properties) {
        object[name] = Json::Int64(value);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const std::string text = Json::writeString(builder, object);
    const std::string temporary = path + ".tmp";
    // The handle is this process's own, so a name already there was left by a dead process
    // of the same id or planted: it is removed (a link goes, not what it names), never opened.
    ::unlink(temporary.c_str());
    const int fd = CreateFileNoFollow(temporary, true, 0600);
    if (fd < 0) {
        return false;
    }
    // Success needs one write that takes the whole text; a partial write abandons the file.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

// What the posted deliveries share with the endpoint: they do nothing once it is gone.
struct PosixEndpoint::Delivery {
    // Cleared by the destructor; a delivery that runs later skips the receiver but still calls
    // Handled, so the counts stay right.
    std::atomic<bool> alive{true};
    EndpointReceiver receiver;

    // Messages handed to the main loop and not yet handled. Past the limit the receiver reads
    // no more until the owner has caught up: a flooding peer then waits for its replies
    // instead of filling this process's memory and burying everyone else's messages.
    std::mutex lock;
    std::condition_variable caughtUp;
    std::size_t pending = 0;
    std::size_t pendingBytes = 0;
    bool stopping = false;

    // Reaching a high mark stops reading, and reading resumes at the low marks; ReadFrom sets each
    // low mark to half its high one.
    struct Marks {
        std::size_t high, low, highBytes, lowBytes;
    };

    void Queued(std::size_t bytes) {
        std::lock_guard guard(lock);
        ++pending;
        pendingBytes += bytes;
    }
    // The receiver is woken only once both the count and the bytes are at or below their low
    // marks, not after every handled message.
    void Handled(std::size_t bytes, const Marks& marks) {
        std::lock_guard guard(lock);
        --pending;
        pendingBytes -= bytes;
        if (pending <= marks.low && pendingBytes <= marks.lowBytes) {
            caughtUp.notify_all();
        }
    }
    // False when the endpoint closes meanwhile.
    bool WaitBelow(const Marks& marks) {
        std::unique_lock guard(lock);
        // Below both high marks nothing waits; reaching either one blocks.
        if (pending < marks.high && pendingBytes < marks.highBytes) {
            return true;
        }
        // Example with maxQueued 100: reading stops at 100 pending and resumes at 50 or fewer,
        // provided the bytes are also at or below half their cap.
        caughtUp.wait(guard, [&] {
            return (pending <= marks.low && pendingBytes <= marks.lowBytes) || stopping;
        });
        return !stopping;
    }
};

struct PosixEndpoint::Peer {
    explicit Peer(std::uint32_t maxData) : reader(maxData) {}
    int fd = -1;
    pid_t pid = 0;  // the process at the other end
    FrameReader reader;
    bool sentFrame = false;   // completed at least one frame
    bool ready = false;       // reported readable by the last wait
    Clock::time_point since;  // start of the current frame, or of the idle wait
};

std::unique_ptr<PosixEndpoint> PosixEndpoint::Open(Setup setup, IMainLoop& loop,
                                                   EndpointReceiver receiver) {
    std::unique_ptr<PosixEndpoint> endpoint(
        new PosixEndpoint(std::move(setup), loop, std::move(receiver)));
    const Setup& s = endpoint->m_setup;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must both fit in sun_path, which is why the copy below
    // takes size()+1 bytes.
    if (s.socketPath.size() >= sizeof(address.sun_path)) {
        endpoint->Log("endpoint path too long: " + s.socketPath);
        return nullptr;
    }
    std::memcpy(address.sun_path, s.socketPath.c_str(), s.socketPath.size() + 1);
    endpoint->m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    endpoint->m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    endpoint->m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    // Returning null destroys the endpoint, and its destructor closes whichever of the three
    // descriptors did open.
    if (endpoint->m_listen < 0 || endpoint->m_wake < 0 || endpoint->m_epoll < 0) {
        endpoint->Log("endpoint " + s.socketPath + " cannot be opened: " + Errno("socket"));
        return nullptr;
    }
    // A file of this name can only be left by a dead process whose id this one now has.
    ::unlink(s.socketPath.c_str());
    if (::bind(endpoint->m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
            0 ||
        ::listen(endpoint->m_listen, 64) != 0) {
        endpoint->Log("endpoint " + s.socketPath + " cannot listen: " + Errno("bind/listen"));
        ::unlink(s.socketPath.c_str());
        return nullptr;
    }
    // The wait set stays registered between waits: a wake-up costs no new registration.
    if (!endpoint->Watch(endpoint->m_wake) || !endpoint->Watch(endpoint->m_listen)) {
        endpoint->Log("endpoint " + s.socketPath + " cannot be opened: " + Errno("epoll_ctl"));
        ::close(endpoint->m_listen);
        // Reset so the destructor neither closes it a second time nor unlinks the path again.
        endpoint->m_listen = -1;
        ::unlink(s.socketPath.c_str());
        return nullptr;
    }
    // The destructor joins the thread before any member is gone, so the raw pointer never outlives
    // the object. The thread starts before the properties are published, so any endpoint a lookup
    // can find is already being served.
    endpoint->m_thread = std::thread([raw = endpoint.get()] { raw->Run(); });
    if (!PublishProperties(s.propsPath, s.properties)) {
        endpoint->Log("endpoint properties cannot be written: " + s.propsPath);
        // The returned null destroys the endpoint, and its destructor stops and joins the thread
        // just started.
        return nullptr;
    }
    return endpoint;
}

PosixEndpoint::PosixEndpoint(Setup setup, IMainLoop& loop, EndpointReceiver receiver)
    : m_setup(std::move(setup)), m_loop(loop), m_delivery(std::make_shared<Delivery>()) {
    m_delivery->receiver = std::move(receiver);
}

PosixEndpoint::~PosixEndpoint() {
    // Set first, so deliveries still queued in the main loop skip the receiver from now on.
    m_delivery->alive = false;
    {
        std::lock_guard guard(m_delivery->lock);
        // A receiver blocked in WaitBelow waits for the main loop to catch up; stopping releases
        // it, so the join below can finish.
        m_delivery->stopping = true;
    }
    m_delivery->caughtUp.notify_all();
    ::unlink(m_setup.propsPath.c_str());
    if (m_thread.joinable()) {
        // Any value makes the eventfd readable; Run sees it among its events and leaves its loop.
        const std::uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof(one));
        m_thread.join();
    }
    if (m_listen >= 0) {
        ::close(m_listen);
        ::unlink(m_setup.socketPath.c_str());
    }
    if (m_wake >= 0) {
        ::close(m_wake);
    }
    if (m_epoll >= 0) {
        ::close(m_epoll);
    }
}

bool PosixEndpoint::Watch(int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

void PosixEndpoint::Log(const std::string& line) const {
    if (m_setup.log) {
        m_setup.log(line);
    }
}

void PosixEndpoint::LogRefusal(const std::string& line) {
    const auto now = std::chrono::steady_clock::now();
    // A new window opens at the first refusal that comes a minute or more after the last window
    // began; the zero initial time point makes the very first refusal open one.
    if (now - m_refusalMinute >= std::chrono::minutes(1)) {
        m_refusalMinute = now;
        m_refusalLines = 0;
    }
    // Example with kRefusalLines 10: the first ten refusals in a window are logged and later ones
    // only counted; the first line logged in a later window carries that count.
    if (m_refusalLines >= kRefusalLines) {
        ++m_refusalsUnlogged;
        return;
    }
    ++m_refusalLines;
    if (m_refusalsUnlogged == 0) {
        Log(line);
        return;
    }
    Log(line + " (and " + std::to_string(m_refusalsUnlogged) + " refused before, not logged)");
    m_refusalsUnlogged = 0;
}

void PosixEndpoint::Accept(std::vector<Peer>& peers) {
    for (;;) {
        // The listening socket is non-blocking, so this loop drains every waiting connection and
        // stops at EAGAIN.
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                Log("endpoint " + std::to_string(m_setup.handle) + ": " + Errno("accept"));
            }
            return;
        }
        std::string who;
        if (!PeerIsTrusted(fd, &who)) {
            LogRefusal("endpoint " + std::to_string(m_setup.handle) + " refused a connection from " +
                       who);
            ::close(fd);
            continue;
        }
        // Counted per process as well: one process holding connections open must not use up
        // the room the driver and the command line need.
        const pid_t pid = PeerProcess(fd);
        const auto fromSame = std::count_if(peers.begin(), peers.end(),
                                            [pid](const Peer& peer) { return peer.pid == pid; });
        if (peers.size() >= m_setup.limits.maxConnections ||
            static_cast<std::size_t>(fromSame) >= m_setup.limits.maxConnectionsPerProcess) {
            LogRefusal("endpoint " + std::to_string(m_setup.handle) +
                       " refused a connection from " + who + ": too many open");
            ::close(fd);
            continue;
        }
        if (!Watch(fd)) {
            Log("endpoint " + std::to_string(m_setup.handle) + ": " + Errno("epoll_ctl"));
            ::close(fd);
            continue;
        }
        // since starts now, so a connection that never sends a byte is closed once the stall limit
        // passes.
        Peer peer(m_setup.limits.maxData);
        peer.fd = fd;
        peer.pid = pid;
        peer.since = Clock::now();
        peers.push_back(std::move(peer));
    }
}

bool PosixEndpoint::ReadFrom(Peer& peer) {
    // The text is built only when a line is logged.
    const auto where = [this] { return "endpoint " + std::to_string(m_setup.handle); };
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::recv(peer.fd, chunk, sizeof(chunk), 0);
        // End of stream: any partial frame is lost, and the connection is closed.
        if (got == 0) {
            if (peer.reader.Buffered() != 0) {
                Log(where() + " dropped a truncated frame (" +
                    std::to_string(peer.reader.Buffered()) + " bytes)");
            }
            return false;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return true;
            }
            return false;
        }
        // The first bytes of a new frame start its stall clock.
        if (peer.reader.Buffered() == 0) {
            peer.since = Clock::now();
        }
        peer.reader.Append(chunk, static_cast<std::size_t>(got));
        // One read may hold several frames, or the end of one and the start of the next; every
        // complete frame is taken before reading again.
        for (;;) {
            EndpointMessage message;
            const FrameReader::Next next = peer.reader.Take(&message);
            if (next == FrameReader::Next::kNeedMore) {
                break;
            }
            if (next == FrameReader::Next::kNoMark) {
                Log(where() + " dropped a connection that sent no frame mark");
                return false;
            }
            if (next == FrameReader::Next::kTooLarge) {
                Log(where() + " dropped a frame of " + std::to_string(peer.reader.Announced()) +
                    " bytes (limit " + std::to_string(m_setup.limits.maxData) + ")");
                return false;
            }
            peer.sentFrame = true;
            // The frame is complete, so the idle clock starts here.
            peer.since = Clock::now();
            // The sender is released before the owner sees the message.
            if (!message.posted) {
                const std::string reply = EncodeReply(0);
                // The send does not block, so a peer that never reads its replies costs a log line
                // rather than stalling the receiver.
                if (::send(peer.fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
                    static_cast<ssize_t>(reply.size())) {
                    Log(where() + " could not reply to its sender");
                }
            }
            // A probe is answered above but never reaches the owner; lookups use it to see that
            // the receiver responds.
            if (message.message == kProbeMessage) {
                continue;
            }
            const Delivery::Marks marks{m_setup.limits.maxQueued, m_setup.limits.maxQueued / 2,
                                        m_setup.limits.maxQueuedBytes,
                                        m_setup.limits.maxQueuedBytes / 2};
            const std::size_t bytes = message.data.size();
            m_delivery->Queued(bytes);
            // The lambda holds its own share of Delivery, so a message still waiting in the main
            // loop finds it valid even after the endpoint is destroyed.
            m_loop.Post([delivery = m_delivery, message = std::move(message), bytes, marks] {
                if (delivery->alive) {
                    delivery->receiver(message);
                }
                delivery->Handled(bytes, marks);
            });
            // Blocks this thread, and with it every peer, while the owner is behind; false only
            // when the endpoint is closing, and the connection is then dropped.
            if (!m_delivery->WaitBelow(marks)) {
                return false;
            }
        }
        // A short read took all there was; poll reports the next bytes, which saves asking
        // once more only to hear that nothing is left.
        if (static_cast<std::size_t>(got) < sizeof(chunk)) {
            return true;
        }
    }
}

void PosixEndpoint::Run() {
    std::vector<Peer> peers;
    const std::string where = "endpoint " + std::to_string(m_setup.handle);
    std::vector<Peer> kept;
    epoll_event events[16];
    for (;;) {
        // Wake in time for the earliest stall or idle limit.
        const auto now = Clock::now();
        // With no peers the thread still wakes once per idle period.
        auto next = now + m_setup.limits.idle;
        for (const Peer& peer : peers) {
            // Idle means a completed frame with nothing partial buffered; a peer in the middle of
            // a frame, or one that has sent nothing yet, is held to the stall limit.
            const auto limit = (peer.reader.Buffered() == 0 && peer.sentFrame)
                                   ? m_setup.limits.idle
                                   : m_setup.limits.stall;
            next = std::min(next, peer.since + limit);
        }
        const auto waitMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
        const int ready = ::epoll_wait(m_epoll, events, std::size(events),
                                       static_cast<int>(std::max<long long>(waitMs, 0) + 1));
        if (ready < 0 && errno != EINTR) {
            Log(where + ": " + Errno("epoll_wait"));
            break;
        }
        bool stop = false;
        bool incoming = false;
        for (int i = 0; i < ready; ++i) {
            const int fd = events[i].data.fd;
            // The eventfd is never read: seeing it once is enough to stop.
            if (fd == m_wake) {
                stop = true;
            } else if (fd == m_listen) {
                incoming = true;
            } else {
                // Only peers marked here are read below; the others are only checked against their
                // time limits.
                for (Peer& peer : peers) {
                    if (peer.fd == fd) {
                        peer.ready = true;
                        break;
                    }
                }
            }
        }
        if (stop) {
            break;
        }
        // kept is reused across rounds, so its storage is not reallocated each time.
        kept.clear();
        for (Peer& peer : peers) {
            bool keep = true;
            if (peer.ready) {
                peer.ready = false;
                keep = ReadFrom(peer);
            }
            if (keep) {
                const bool idle = peer.reader.Buffered() == 0 && peer.sentFrame;
                const auto elapsed = Clock::now() - peer.since;
                // A peer that never sent anything is logged as such; a peer in the middle of a
                // frame is logged as a stall with its byte count.
                if (!idle && elapsed >= m_setup.limits.stall) {
                    Log(where + (peer.reader.Buffered() == 0
                                     ? " closed a connection that sent nothing"
                                     : " dropped a frame that stalled after " +
                                           std::to_string(peer.reader.Buffered()) + " bytes"));
                    keep = false;
                } else if (idle && elapsed >= m_setup.limits.idle) {
                    // An idle peer is closed without a log line.
                    keep = false;
                }
            }
            if (keep) {
                kept.push_back(std::move(peer));
            } else {
                // Closing the only descriptor of the socket also takes it out of the wait set.
                ::close(peer.fd);
            }
        }
        peers.swap(kept);
        if (incoming) {
            // Accepting after pruning means peers closed in this round no longer count against the
            // connection limits.
            Accept(peers);
        }
    }
    // Reached on stop or when epoll_wait fails; every connection still open is closed.
    for (const Peer& peer : peers) {
        ::close(peer.fd);
    }
}

}  // namespace platform::posix
