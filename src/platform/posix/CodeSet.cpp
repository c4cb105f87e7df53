#include "platform/CodeSet.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace platform {

namespace {

bool IsUtf8(const std::string& codeSet) {
    return codeSet == "UTF-8" || codeSet == "utf-8" || codeSet == "UTF8" || codeSet == "utf8";
}

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Converts text, putting '?' for every character (or byte) that cannot be converted.
std::string Convert(const std::string& text, const char* to, const char* from, bool fromUtf8) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    std::string input = text;
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof(buffer) - outLeft);
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                continue;
            }
            // EILSEQ or EINVAL: skip the character that cannot be shown.
            std::size_t skip = fromUtf8 ? Utf8SequenceLength(static_cast<unsigned char>(*in)) : 1;
            skip = skip > inLeft ? inLeft : skip;
            in += skip;
            inLeft -= skip;
            out += '?';
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string LocaleCodeSet() {
    // The C and POSIX locales (also what a locale that is not installed falls back to) say
    // ASCII, but a Linux program writes UTF-8 there; only a locale that names its own code set
    // gets its text converted.
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    if (name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) {
        return "UTF-8";
    }
    const char* codeSet = nl_langinfo(CODESET);
    return codeSet == nullptr ? std::string("ANSI_X3.4-1968") : std::string(codeSet);
}

std::string Utf8ToLocale(const std::string& utf8) {
    const std::string codeSet = LocaleCodeSet();
    if (IsUtf8(codeSet)) {
        return utf8;
    }
    return Convert(utf8, codeSet.c_str(), "UTF-8", true);
}

std::string LocaleToUtf8(const std::string& bytes) {
    const std::string codeSet = LocaleCodeSet();
    if (IsUtf8(codeSet)) {
        return bytes;
    }
    return Convert(bytes, "UTF-8", codeSet.c_str(), false);
}

bool CharsetToUtf8(const std::string& bytes, const std::string& charset, std::string* utf8) {
    if (IsUtf8(charset)) {
        *utf8 = bytes;
        return true;
    }
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    iconv_close(cd);
    *utf8 = Convert(bytes, "UTF-8", charset.c_str(), false);
    return true;
}

}  // namespace platform
