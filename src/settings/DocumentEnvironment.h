// Where the settings document of the running program finds its places and data: the user
// file in the data folder, the factory copy in the resource pack of the program folder, and
// the device layout table (which must be loaded before devices appear).
#pragma once

#include <string>

#include "settings/KeyFunction.h"
#include "settings/SettingsPorts.h"

SettingsDocumentEnv MakeSettingsDocumentEnv(const std::string& programFolder,
                                            const std::string& dataFolder);

// Key function texts in the interface language of the language table.
TranslateFn KeyTextTranslator();
