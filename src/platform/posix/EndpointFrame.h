// The frame that carries one endpoint message over a socket (all fields little-endian):
// mark, message number, wParam, lParam, dwData, flags, cbData, then the cbData bytes.
// A sent (not posted) frame is answered with one 64-bit result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/IEndpoints.h"

namespace platform::posix {

constexpr std::uint32_t kFrameMark = 0x314D5754;
constexpr std::size_t kFrameHeaderSize = 40;
constexpr std::size_t kFrameReplySize = 8;
constexpr std::uint32_t kFramePosted = 0x1;
// "Are you there": answered by the receiving transport itself and never handed to the owner,
// so that a look-up can tell a live endpoint from a name that only listens.
constexpr std::uint32_t kProbeMessage = 0x7F00;

struct FrameHeader {
    std::uint32_t mark = 0;
    std::uint32_t message = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    std::uint64_t dwData = 0;
    std::uint32_t flags = 0;
    std::uint32_t cbData = 0;
};

// Header and data of one message; false when the data does not fit a 32-bit length.
bool EncodeFrame(const EndpointMessage& message, bool posted, std::string* frame);

// Reads a header from the first kFrameHeaderSize bytes.
FrameHeader DecodeFrameHeader(std::string_view bytes);

// Splits the bytes of one connection, as the reads deliver them (any piece sizes), into frames.
class FrameReader {
public:
    enum class Next {
        kNeedMore,  // no whole frame buffered yet
        kFrame,     // *message holds the next frame
        kNoMark,    // the bytes are no frame: the connection is dropped
        kTooLarge,  // the frame announces more than the limit: the connection is dropped
    };

    explicit FrameReader(std::uint32_t maxData) : m_maxData(maxData) {}

    void Append(const char* bytes, std::size_t size);
    // Takes the next whole frame off the buffer. After kNoMark or kTooLarge the buffer is
    // left as it is and every further call says the same.
    Next Take(EndpointMessage* message);

    std::size_t Buffered() const { return m_buffer.size() - m_start; }
    // The announced length of the frame that Take refused as too large.
    std::uint32_t Announced() const { return m_announced; }

private:
    std::uint32_t m_maxData;
    std::string m_buffer;
    std::size_t m_start = 0;  // bytes of m_buffer already taken
    std::uint32_t m_announced = 0;
};

std::string EncodeReply(std::int64_t result);
std::int64_t DecodeReply(std::string_view bytes);

}  // namespace platform::posix
