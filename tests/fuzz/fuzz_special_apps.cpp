// libFuzzer target of the special-application list: the bytes as SpecialApp.js beside the
// program, then the comparisons the application pages make.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "settings/AppConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    fuzz::ScratchFile("SpecialApp.js", text);
    AppConfigSources sources;
    sources.programFolder = fuzz::ScratchFolder();
    sources.tempFolder = fuzz::ScratchFolder();
    sources.currentLanguage = [] { return std::string("English"); };
    AppConfig config(sources);
    for (const char* name : {"krita", "Photoshop.exe", " GIMP-2.10 .EXE ", "", ".exe"}) {
        (void)config.IsSpecialApp(name);
    }
    // Names taken from the input itself, as a process list would offer them.
    std::size_t start = 0;
    for (int n = 0; n < 16 && start < text.size(); ++n) {
        const std::size_t end = text.find('"', start + 1);
        (void)config.IsSpecialApp(text.substr(start, end - start));
        (void)NormaliseAppName(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return 0;
}
