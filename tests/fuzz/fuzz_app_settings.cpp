// libFuzzer target of Setting.json: the bytes as the file, every getter on the result, and a
// change written back and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/CmdMsgHub.h"
#include "settings/AppSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFile("Setting.json", fuzz::Text(data, size));
    CmdMsgHub::ScopedInstance hub;
    AppSettings settings(path);
    settings.LoadSettings();
    bool shift = false, ctrl = false, alt = false, win = false;
    int key = 0;
    settings.GetHotKey(&shift, &ctrl, &alt, &win, &key);
    settings.GetRecvAdviseMsg();
    settings.GetEnableFeedback();
    settings.GetLanguage();
    settings.GetSkin();
    settings.GetShowAllFunctions();
    // Each change saves the whole file (and waits for the disk); one is enough to cover the
    // write of whatever the file held.
    settings.SetHotKey(!shift, ctrl, alt, win, key ^ 1);
    settings.LoadSettings();
    settings.GetHotKey(&shift, &ctrl, &alt, &win, &key);
    settings.GetShowAllFunctions();
    return 0;
}
