/*
 * Encodes and decodes the little-endian frames of endpoint messages and their 8-byte replies.
 * FrameReader buffers a connection's bytes until whole frames can be taken. Take only moves
 * m_start past the frames it hands out. Append drops those taken bytes before adding new ones.
 */
#include "platform/posix/EndpointFrame.h"

#include <limits>

namespace platform::posix {

namespace {

// Writes the low `bytes` bytes of value, least significant first; 0x0102 with 4 bytes gives 02 01
// 00 00.
void PutLe(std::string* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The caller must make sure that offset + bytes bytes exist; nothing is bounds-checked here.
std::uint64_t GetLe(std::string_view in, std::size_t offset, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint64_t>(
                     static_cast<unsigned char>(in[offset + static_cast<std::size_t>(i)]))
                 << (8 * i);
    }
    return value;
}

}  // namespace

bool EncodeFrame(const EndpointMessage& message, bool posted, std::string* frame) {
    if (message.data.size() > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    frame->clear();
    frame->reserve(kFrameHeaderSize + message.data.size());
    PutLe(frame, kFrameMark, 4);
    PutLe(frame, message.message, 4);
    PutLe(frame, static_cast<std::uint64_t>(message.wParam), 8);
    PutLe(frame, static_cast<std::uint64_t>(message.lParam), 8);
    PutLe(frame, message.dwData, 8);
    // Field widths 4+4+8+8+8+4+4 add up to 40 bytes, matching kFrameHeaderSize and the offsets
    // DecodeFrameHeader reads.
    PutLe(frame, posted ? kFramePosted : 0, 4);
    PutLe(frame, message.data.size(), 4);
    frame->append(message.data);
    return true;
}

FrameHeader DecodeFrameHeader(std::string_view bytes) {
    FrameHeader header;
    header.mark = static_cast<std::uint32_t>(GetLe(bytes, 0, 4));
    header.message = static_cast<std::uint32_t>(GetLe(bytes, 4, 4));
    header.wParam = static_cast<std::int64_t>(GetLe(bytes, 8, 8));
    header.lParam = static_cast<std::int64_t>(GetLe(bytes, 16, 8));
    header.dwData = GetLe(bytes, 24, 8);
    header.flags = static_cast<std::uint32_t>(GetLe(bytes, 32, 4));
    header.cbData = static_cast<std::uint32_t>(GetLe(bytes, 36, 4));
    return header;
}

namespace {

constexpr std::size_t kKeptCapacity = 256 * 1024;

}  // namespace

void FrameReader::Append(const char* bytes, std::size_t size) {
    // Taken frames leave the buffer only here, once per read rather than once per frame.
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_start = 0;
        // One large frame must not leave its room held for the connection's whole life.
        if (m_buffer.empty() && m_buffer.capacity() > kKeptCapacity) {
            std::string().swap(m_buffer);
        }
    }
    m_buffer.append(bytes, size);
}

FrameReader::Next FrameReader::Take(EndpointMessage* message) {
    const std::string_view pending = std::string_view(m_buffer).substr(m_start);
    // Fewer than 40 bytes cannot even be checked for the mark.
    if (pending.size() < kFrameHeaderSize) {
        return Next::kNeedMore;
    }
    const FrameHeader header = DecodeFrameHeader(pending);
    if (header.mark != kFrameMark) {
        return Next::kNoMark;
    }
    // The size is checked before any of the data has arrived, so an oversized announcement is
    // refused at once and is never buffered.
    if (header.cbData > m_maxData) {
        m_announced = header.cbData;
        return Next::kTooLarge;
    }
    const std::size_t total = kFrameHeaderSize + header.cbData;
    if (pending.size() < total) {
        return Next::kNeedMore;
    }
    message->message = header.message;
    message->wParam = header.wParam;
    message->lParam = header.lParam;
    message->dwData = header.dwData;
    message->posted = (header.flags & kFramePosted) != 0;
    message->data.assign(pending.substr(kFrameHeaderSize, header.cbData));
    // Example: a header with cbData 5 moves m_start by 45. Those bytes stay in m_buffer until the
    // next Append.
    m_start += total;
    return Next::kFrame;
}

// The result travels as its two's-complement bit pattern, so DecodeReply restores negative values.
// DecodeReply needs at least 8 bytes.
std::string EncodeReply(std::int64_t result) {
    std::string out;
    PutLe(&out, static_cast<std::uint64_t>(result), 8);
    return out;
}

std::int64_t DecodeReply(std::string_view bytes) {
    return static_cast<std::int64_t>(GetLe(bytes, 0, 8));
}

}  // namespace platform::posix
