// The page's hidden words: typed anywhere on the visible page, they show the build's
// identification or start the diagnostics tool.
#pragma once

#include <cstdint>
#include <string>

namespace syspage {

class HiddenWords {
public:
    static constexpr std::size_t kMaxLength = 13;

    enum class Word { None, ShowBuild, StartDiagnose };

    // Ctrl starts the buffer again as "CONTROL"; any other key adds the character of its code
    // while the buffer is shorter than 13. Returns the word the buffer now spells.
    Word OnKeyDown(std::uint32_t virtualKey);
    const std::string& Buffer() const { return m_buffer; }

private:
    std::string m_buffer;
};

// The build's identification, "version (build date)"; the two values are kept enciphered in
// the program so that a search of its bytes does not find them next to each other.
std::string BuildIdentification();

}  // namespace syspage
