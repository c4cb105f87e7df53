// What the libFuzzer targets share: the input as text, a private scratch folder, and the
// names of the members of a JSON object (the lookups a page would make).
#pragma once

#include <json/value.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/SysUtils.h"

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process, made on first use and removed with the files in it at exit. It is
// in memory where the system has such a folder: targets rewrite their files for every input, and
// on a disk each rewrite of a file that had content waits for it to be written out.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        char inMemory[] = "/dev/shm/tablet-fuzz-XXXXXX";
        char onDisk[] = "/tmp/tablet-fuzz-XXXXXX";
        const char* made = ::mkdtemp(inMemory);
        if (made == nullptr) made = ::mkdtemp(onDisk);
        std::string path = made != nullptr ? made : "/tmp";
        static struct Remover {
            std::string path;
            ~Remover() {
                if (path != "/tmp") (void)!std::system(("rm -rf '" + path + "'").c_str());
            }
        } remover{path};
        return path;
    }();
    return folder;
}

// Writes the bytes to a file of the scratch folder and gives its path.
inline std::string ScratchFile(const std::string& name, const std::string& bytes) {
    const std::string path = ScratchFolder() + "/" + name;
    WriteWholeFile(path, bytes);
    return path;
}

// The member names of an object (at most `limit`), or nothing.
inline std::vector<std::string> MemberNames(const Json::Value& object, std::size_t limit = 64) {
    std::vector<std::string> names;
    if (!object.isObject()) return names;
    for (const std::string& name : object.getMemberNames()) {
        if (names.size() == limit) break;
        names.push_back(name);
    }
    return names;
}

}  // namespace fuzz
