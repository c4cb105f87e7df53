// libFuzzer target of the endpoint frame reader: the bytes of one connection, delivered whole,
// one byte per read and in reads of uneven sizes, must split into the same frames and end in
// the same state every time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/EndpointFrame.h"

namespace {

using platform::EndpointMessage;
using platform::posix::FrameReader;

constexpr std::uint32_t kMaxData = 4096;

struct Outcome {
    std::vector<EndpointMessage> frames;
    FrameReader::Next last = FrameReader::Next::kNeedMore;
    std::size_t buffered = 0;
};

bool Same(const EndpointMessage& a, const EndpointMessage& b) {
    return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.dwData == b.dwData && a.posted == b.posted && a.data == b.data;
}

// Reads `stream` in pieces whose sizes `pieceSize` gives, as the endpoint thread does: after
// each read every whole frame is taken, and a refused frame ends the connection.
template <typename PieceSize>
Outcome Read(const std::string& stream, PieceSize pieceSize) {
    Outcome outcome;
    FrameReader reader(kMaxData);
    std::size_t at = 0;
    while (at < stream.size()) {
        const std::size_t piece = std::min<std::size_t>(pieceSize(at), stream.size() - at);
        reader.Append(stream.data() + at, piece);
        at += piece;
        for (;;) {
            EndpointMessage message;
            outcome.last = reader.Take(&message);
            if (outcome.last != FrameReader::Next::kFrame) break;
            if (message.data.size() > kMaxData) std::abort();
            outcome.frames.push_back(std::move(message));
        }
        if (outcome.last == FrameReader::Next::kNoMark ||
            outcome.last == FrameReader::Next::kTooLarge) {
            break;
        }
    }
    outcome.buffered = reader.Buffered();
    return outcome;
}

void ExpectSame(const Outcome& a, const Outcome& b) {
    if (a.last != b.last || a.frames.size() != b.frames.size()) std::abort();
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        if (!Same(a.frames[i], b.frames[i])) std::abort();
    }
    // A refused connection stops reading at a different place; otherwise nothing may differ.
    if (a.last == FrameReader::Next::kNeedMore && a.buffered != b.buffered) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string stream(reinterpret_cast<const char*>(data), size);
    const Outcome whole = Read(stream, [&](std::size_t) { return stream.size(); });
    const Outcome uneven = Read(
        stream, [&](std::size_t at) { return 1 + static_cast<unsigned char>(stream[at]) % 61; });
    ExpectSame(whole, uneven);
    if (size <= 2048) {
        ExpectSame(whole, Read(stream, [](std::size_t) { return std::size_t{1}; }));
    }
    // What a sender would have framed comes back unchanged.
    for (const EndpointMessage& message : whole.frames) {
        std::string frame;
        if (!platform::posix::EncodeFrame(message, message.posted, &frame)) std::abort();
        const Outcome again = Read(frame, [&](std::size_t) { return frame.size(); });
        if (again.frames.size() != 1 || !Same(again.frames[0], message)) std::abort();
    }
    return 0;
}
