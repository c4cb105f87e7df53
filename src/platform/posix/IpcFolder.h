// The private folder where endpoints and lock files live.
#pragma once

#include <string>

namespace platform::posix {

struct IpcFolder {
    std::string path;   // empty when the folder is refused
    std::string error;  // why it was refused, for the log
};

// $TABLET_IPC_DIR, else $XDG_RUNTIME_DIR/tablet-ipc, else /tmp/tablet-ipc-<uid>; created with
// mode 0700 and refused when another user owns it or group or others may enter it.
IpcFolder PrepareIpcFolder();

}  // namespace platform::posix
