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

std::string EncodeReply(std::int64_t result);
std::int64_t DecodeReply(std::string_view bytes);

}  // namespace platform::posix
