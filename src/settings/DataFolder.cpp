/*
 * Picks the per-user data folder, falling back from the trimmed roaming folder to the documents
 * folder and then to the program folder, which is used without an existence check.
 */
#include "settings/DataFolder.h"

#include "app/SysUtils.h"
#include "platform/IKnownFolders.h"

std::string ComputeDataFolder(const platform::IKnownFolders& folders,
                              const std::string& brandName) {
    std::string base = Trim(folders.RoamingAppData());
    if (base.empty() || !FolderExists(base)) {
        base = folders.Documents();
        if (base.empty() || !FolderExists(base)) {
            base = folders.ProgramFolder();
        }
    }
    return base + "/" + brandName + "/data";
}
