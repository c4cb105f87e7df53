#include "system/HiddenWords.h"

#include <array>

#include "update/ProgramVersion.h"

namespace syspage {

namespace {

constexpr char kKey = 0x5A;

// The text XOR-ed with the key at compile time; nothing of it is readable in the binary.
template <std::size_t N>
struct Hidden {
    std::array<char, N> bytes{};
    constexpr explicit Hidden(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            bytes[i] = static_cast<char>(text[i] ^ kKey);
        }
    }
    std::string Reveal() const {
        std::string text;
        for (std::size_t i = 0; i + 1 < N; ++i) {
            text.push_back(static_cast<char>(bytes[i] ^ kKey));
        }
        return text;
    }
};

constexpr Hidden kVersion(TABLET_PROGRAM_VERSION);
constexpr Hidden kBuildDate(__DATE__);

}  // namespace

HiddenWords::Word HiddenWords::OnKeyDown(std::uint32_t virtualKey) {
    // Key-down messages name the modifiers by their generic codes; the left and right codes a
    // keyboard hook reports count as those.
    if (virtualKey >= 0xA0 && virtualKey <= 0xA5) {
        virtualKey = 0x10 + (virtualKey - 0xA0) / 2;
    }
    if (virtualKey == 0x11) {
        m_buffer = "CONTROL";
    } else if (m_buffer.size() < kMaxLength) {
        m_buffer.push_back(static_cast<char>(virtualKey & 0xFF));
    }
    if (m_buffer == "ZFBADGFNEADTG") {
        return Word::ShowBuild;
    }
    if (m_buffer == "XEJJJCTJRHP") {
        return Word::StartDiagnose;
    }
    return Word::None;
}

std::string BuildIdentification() {
    return kVersion.Reveal() + " (" + kBuildDate.Reveal() + ")";
}

}  // namespace syspage
