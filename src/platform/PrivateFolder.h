// Folders below a shared place (the temporary folder) that only this user may use.
#pragma once

#include <string>

namespace platform {

// Creates the folder with mode 0700 when missing. True only when it is then a real folder
// (not a link) owned by this user that no one else may enter, so files written into it can
// neither be swapped nor read by other users.
bool PreparePrivateFolder(const std::string& path);

// Numeric id of the user running the program, to give per-user names to shared places.
std::string CurrentUserTag();

}  // namespace platform
