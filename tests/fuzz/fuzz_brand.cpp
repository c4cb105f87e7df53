// libFuzzer target of the brand configuration: the bytes as AppCfg.json and as Color.json of
// the configuration archive, then every getter in a few interface languages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "settings/AppConfig.h"

// The input is copied once into `bytes` so that the archive callback below can hand the same
// content out for each of the two file names.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string language = "English";
    AppConfigSources sources;
    // Only the two names are answered, and an empty input makes both look absent from the archive,
    // so that case is tried as two missing entries rather than two empty ones.
    sources.cfgArchive = [&bytes](const std::string& name, std::vector<std::uint8_t>* out) {
        if ((name != "AppCfg.json" && name != "Color.json") || bytes.empty()) return false;
        *out = bytes;
        return true;
    };
    // This points at a folder that is never created here, so nothing in it can stand in for the
    // archive's files.
    sources.programFolder = fuzz::ScratchFolder() + "/no-such-program-folder";
    sources.tempFolder = fuzz::ScratchFolder();
    // `language` is read by reference, so each pass of the loop below changes what the getters are
    // asked for without loading again.
    sources.currentLanguage = [&language] { return language; };
    AppConfig config(sources);
    config.LoadAppConfig();
    config.LoadColors();
    for (const char* name : {"English", "CN", "TCN", ""}) {
        language = name;
        (void)config.GetBrandName();
        (void)config.GetProjectName();
        (void)config.GetWndTitle();
        (void)config.GetWndMarkValue();
        (void)config.GetWndMark();
        (void)config.GetCustomerCode();
        (void)config.GetCompanyName();
        (void)config.GetDeclaration();
        (void)config.GetMallUrl();
        (void)config.GetUpdateDescUrl();
        (void)config.GetServerUrl();
        (void)config.GetAdUrl();
        (void)config.GetLicenceUrl();
        (void)config.GetProblemFeedbackUrl();
        (void)config.GetDisableAdPicLoop();
    }
    for (const char* member :
         {"Color_OptionUI_Text", "Color_BottomBar_Lab_Text", "AppComb_ItemBkColor", ""}) {
        (void)config.GetColor(member);
    }
    return 0;
}
