/*
 * Implements the widget-free rules of the settings page: hot key bits, key classification and
 * text, backup file naming, the firmware text, the display tool argument, the feedback address,
 * and the reasons a file could not be written or read. The functions keep no state. IsModifierKey
 * accepts the same codes HotKeyCapture maps to its modifier flags.
 */
#include "system/SysSettingRules.h"

#include <json/value.h>
#include <json/writer.h>

#include "app/SysUtils.h"

namespace syspage {

// Example: ctrl and alt give kModControl | kModAlt = 3.
std::uint32_t HotKey::Modifiers() const {
    return (shift ? kModShift : 0) | (ctrl ? kModControl : 0) | (alt ? kModAlt : 0) |
           (win ? kModWin : 0);
}

HotKey DefaultHotKey() {
    HotKey hotKey;
    hotKey.ctrl = true;
    hotKey.alt = true;
    hotKey.key = 'H';
    return hotKey;
}

bool IsModifierKey(std::uint32_t vk) {
    return (vk >= 0x10 && vk <= 0x12) || (vk >= 0xA0 && vk <= 0xA5) || vk == 0x5B || vk == 0x5C;
}

bool IsHotKeyMainKey(std::uint32_t vk) {
    // Both ends of each range are included.
    const auto in = [vk](std::uint32_t low, std::uint32_t high) { return vk >= low && vk <= high; };
    return in(0x30, 0x39) || in(0x60, 0x69) || in(0x41, 0x5A) || in(0x70, 0x7B) || in(0x6A, 0x6F) ||
           in(0x21, 0x28) || in(0x2C, 0x2E) || vk == 0x20 || vk == 0x0D || vk == 0x1B ||
           vk == 0x08 || vk == 0x09 || in(0xBA, 0xE2);
}

std::string HotKeyText(const HotKey& hotKey,
                       const std::function<std::string(std::uint32_t)>& keyName) {
    std::string text;
    if (hotKey.shift) {
        text += "Shift + ";
    }
    if (hotKey.ctrl) {
        text += "Ctrl + ";
    }
    if (hotKey.alt) {
        text += "Alt + ";
    }
    if (hotKey.win) {
        text += "Win + ";
    }
    // keyName is called once, even when no modifier is set.
    return text + keyName(hotKey.key);
}

// Examples: "/b/data.txt" gives "/b/data.ek", "/b/DATA.EK" stays, "/b/data" gives "/b/data.ek" and
// "/b/.ek" gives "/b/.ek.ek". A dot in a folder name, as in "/a.b/data", lies before nameStart and
// counts as no extension.
std::string BackupFilePath(const std::string& chosen) {
    const std::size_t slash = chosen.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = chosen.find_last_of('.');
    // A dot that opens the name ("/home/u/.ek") marks a hidden file, not an extension.
    if (dot == std::string::npos || dot <= nameStart) {
        return chosen + ".ek";
    }
    std::string extension = chosen.substr(dot + 1);
    // Only ASCII letters are lowered, and only for the comparison; a kept path keeps its case.
    for (char& c : extension) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return extension == "ek" ? chosen : chosen.substr(0, dot) + ".ek";
}

std::string FirmwareText(const std::string& devType, const std::string& devVersion) {
    const std::string joined = devType + "_" + devVersion;
    // The inserted "_" means find never fails. A type "A_B" with version "1.0" gives "B_1.0"; an
    // empty type gives the version alone.
    return joined.substr(joined.find('_') + 1);
}

std::string DisplayToolArgument(const std::string& brandName, const std::string& languageName) {
    Json::Value object(Json::objectValue);
    object["BrandName"] = brandName;
    object["LangName"] = languageName;
    Json::StreamWriterBuilder builder;
    // No indentation gives a one-line object, and emitUTF8 writes non-ASCII names as UTF-8 rather
    // than escapes before WrapStartupArgument wraps the text.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return WrapStartupArgument(Json::writeString(builder, object));
}

std::string FeedbackUrl(const std::string& baseUrl, const std::string& languageName) {
    // Any language name containing "CN" selects the Chinese page.
    return baseUrl + (languageName.find("CN") != std::string::npos ? "?lang=zh-CN" : "?lang=en");
}

}  // namespace syspage

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace syspage {

// Checks in the order a create or overwrite would fail: the folder exists, is a folder and can be
// written and searched, then an existing target is not a folder and can be written. A bare name is
// checked against "." and "/x" against "/".
std::string WriteFailureReason(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return std::strerror(ENOTDIR);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return std::strerror(errno);
    }
    // A missing target passes, since the folder allows creating it.
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return std::strerror(EISDIR);
        }
        if (::access(path.c_str(), W_OK) != 0) {
            return std::strerror(errno);
        }
    }
    // The folder takes files: what remains is the disk or the file system refusing the data.
    return std::strerror(EIO);
}

std::string ReadFailureReason(const std::string& path) {
    // Without blocking: the path may name a FIFO that no one writes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::strerror(errno);
    }
    struct stat info {};
    // open succeeds on a folder, so fstat is needed to tell that reading its content would fail.
    const bool isFolder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(fd);
    return isFolder ? std::strerror(EISDIR) : std::string();
}

}  // namespace syspage
