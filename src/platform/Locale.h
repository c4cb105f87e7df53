// The user's locale as the environment names it, for choosing the interface language and the
// region code.
#pragma once

#include <string>

namespace platform {

// The locale that decides the interface language: the first entry of LANGUAGE, else LC_ALL,
// LC_MESSAGES, LANG; empty when none is set. For example "zh_TW.UTF-8".
std::string UiLocaleName();

// The user's regional locale: LC_ALL, else LC_CTYPE, else LANG; empty when none is set.
std::string UserLocaleName();

}  // namespace platform
