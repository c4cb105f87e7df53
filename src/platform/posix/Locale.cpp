#include "platform/Locale.h"

#include <cstdlib>
#include <initializer_list>

namespace platform {

namespace {

std::string FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

}  // namespace

std::string UiLocaleName() {
    // LANGUAGE is a priority list such as "pt_BR:pt:en"; its first entry is the user's choice.
    std::string languages = FirstSet({"LANGUAGE"});
    if (const auto colon = languages.find(':'); colon != std::string::npos) {
        languages.resize(colon);
    }
    if (!languages.empty()) {
        return languages;
    }
    return FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"});
}

std::string UserLocaleName() {
    return FirstSet({"LC_ALL", "LC_CTYPE", "LANG"});
}

}  // namespace platform
