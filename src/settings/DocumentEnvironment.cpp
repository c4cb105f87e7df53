/*
 * Builds the environment the settings document uses. Each call of the factory callback extracts
 * "EKeySetting.dt" from the resource pack afresh. A device type counts as having a layout when the
 * process-wide layout table returns one for it. Key texts go through the language table's
 * Translate.
 */
#include "settings/DocumentEnvironment.h"

#include <cstdint>
#include <vector>

#include "i18n/LanguageTable.h"
#include "settings/DeviceLayout.h"
#include "settings/ResourcePack.h"

SettingsDocumentEnv MakeSettingsDocumentEnv(const std::string& programFolder,
                                            const std::string& dataFolder) {
    SettingsDocumentEnv env;
    env.dataFolder = dataFolder;
    const std::string pack = ResourcePackPath(programFolder);
    // The pack path is captured by value, so the callback stays usable after this function
    // returns.
    env.factoryBytes = [pack](std::string* bytes) {
        std::vector<std::uint8_t> entry;
        if (!ExtractFromPack(pack, "EKeySetting.dt", &entry)) {
            return false;
        }
        bytes->assign(entry.begin(), entry.end());
        return true;
    };
    env.hasLayout = [](const std::string& devType) {
        DeviceLayout layout;
        return GetDeviceLayout(devType, &layout);
    };
    return env;
}

TranslateFn KeyTextTranslator() {
    return [](const std::string& text) { return Translate(text); };
}
