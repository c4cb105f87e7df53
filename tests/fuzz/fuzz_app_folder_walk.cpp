// libFuzzer target of the application folder walk: any bytes as a desktop entry of the
// applications folder (beside a well-formed one), then the icon look-up of a program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "settings/AppIconFinder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string share = [] {
        const std::string path = fuzz::ScratchFolder() + "/share";
        CreateFolders(path + "/applications/sub");
        WriteWholeFile(path + "/applications/good.desktop",
                       "[Desktop Entry]\nType=Application\nExec=/usr/bin/fuzzed %U\nIcon=good\n");
        return path;
    }();
    WriteWholeFile(share + "/applications/sub/input.desktop", fuzz::Text(data, size));
    AppIconFinder finder({share});
    finder.Find("/usr/bin/fuzzed");
    finder.Find("fuzzed");
    return 0;
}
