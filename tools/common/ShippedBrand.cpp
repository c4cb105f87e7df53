#include "ShippedBrand.h"

#include "settings/AppConfig.h"
#include "settings/EmbeddedResources.h"

std::string ShippedBrandName(const std::string& programFolder) {
    AppConfigSources sources;
    sources.cfgArchive = [](const std::string& name, std::vector<std::uint8_t>* bytes) {
        return ExtractFromResourceArchive(kResourceZipCfg, kResourceZipCfgId, name, bytes);
    };
    sources.programFolder = programFolder;
    // The brand name is the same in every language; no language table is needed for it.
    sources.currentLanguage = [] { return std::string("English"); };
    AppConfig config(std::move(sources));
    config.LoadAppConfig();
    return config.GetBrandName();
}
