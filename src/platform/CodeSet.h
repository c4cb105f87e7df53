// Conversion between UTF-8 and the code set of the user's locale.
#pragma once

#include <string>

namespace platform {

// Name of the locale's code set, for example "UTF-8" or "ISO-8859-1"; "UTF-8" in the C and
// POSIX locales.
std::string LocaleCodeSet();

// Text in the locale's code set; characters it cannot show become '?'.
std::string Utf8ToLocale(const std::string& utf8);
std::string LocaleToUtf8(const std::string& bytes);

// Text in the named character set (an HTTP "charset" such as "GBK" or "ISO-8859-1") as UTF-8.
// False when the character set is unknown; characters that cannot be read become '?'.
bool CharsetToUtf8(const std::string& bytes, const std::string& charset, std::string* utf8);

}  // namespace platform
