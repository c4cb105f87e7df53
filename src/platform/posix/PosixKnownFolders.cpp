/*
 * Finds the user's configuration, documents, temporary and data folders from XDG environment
 * variables, falling back to folders under the home folder, and finds the running executable
 * through /proc. Folders named by the user's environment pass through OwnFolderEnv, so a process
 * with effective user 0 ignores one it does not own, and Home falls back from HOME to the password
 * entry. Documents reads user-dirs.dirs from the folder RoamingAppData returns, so both follow
 * XDG_CONFIG_HOME. Nothing is cached: every call reads the environment and files again.
 */
#include "platform/posix/PosixKnownFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/FileAccess.h"

namespace platform::posix {

namespace {

// An unset variable and an empty one both give an empty string, so callers treat both as absent.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// A folder named by the environment; for root only one of root's own (a copy started as root
// from a user's session may still carry that user's variables).
std::string OwnFolderEnv(const char* name) {
    std::string value = Env(name);
    if (!value.empty() && geteuid() == 0 && !OwnedBySelf(value)) {
        return {};
    }
    return value;
}

std::string Home() {
    std::string home = OwnFolderEnv("HOME");
    if (home.empty()) {
        // Used when HOME is unset, empty or refused for root; the entry is looked up for the
        // effective user id, the same id the ownership check uses.
        if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_dir != nullptr) {
            home = pw->pw_dir;
        }
    }
    return home;
}

std::string StripTrailingSlash(std::string path) {
    // A lone "/" is kept: "/data//" becomes "/data" while "/" stays "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string DocumentsFromUserDirs(const std::string& configHome, const std::string& home) {
    std::string text;
    if (ReadRegularFile(configHome + "/user-dirs.dirs", &text, {64 * 1024, true}) !=
        ReadOutcome::Read) {
        return {};
    }
    std::istringstream in(text);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    // Only a line that starts exactly with the key counts, and the first such line decides even
    // when its value is then refused.
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) {
            continue;
        }
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // With home "/home/u", "$HOME/Documents" becomes "/home/u/Documents"; any other form must
        // already be absolute to pass the check below.
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        }
        if (value.empty() || value.front() != '/' || (geteuid() == 0 && !OwnedBySelf(value))) {
            return {};
        }
        return value;
    }
    return {};
}

}  // namespace

std::string PosixKnownFolders::RoamingAppData() const {
    const std::string config = OwnFolderEnv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one.
    if (!config.empty() && config.front() == '/') {
        return StripTrailingSlash(config);
    }
    return Home() + "/.config";
}

std::string PosixKnownFolders::Documents() const {
    const std::string home = Home();
    // Passing RoamingAppData as the config home makes the user-dirs file follow XDG_CONFIG_HOME.
    if (std::string fromDirs = DocumentsFromUserDirs(RoamingAppData(), home); !fromDirs.empty()) {
        return StripTrailingSlash(fromDirs);
    }
    return home + "/Documents";
}

std::string PosixKnownFolders::Temp() const {
    const std::string tmp = OwnFolderEnv("TMPDIR");
    // An unset, empty or, for root, foreign TMPDIR gives /tmp.
    return tmp.empty() ? std::string("/tmp") : StripTrailingSlash(tmp);
}

std::string PosixKnownFolders::ExecutablePath() const {
    std::error_code ec;
    // Without /proc the error yields an empty path, and ProgramFolder then also returns an empty
    // string.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string PosixKnownFolders::ProgramFolder() const {
    return std::filesystem::path(ExecutablePath()).parent_path().string();
}

std::vector<std::string> PosixKnownFolders::SharedDataFolders() const {
    // Relative entries are invalid and ignored, as the base-directory rules ask.
    std::vector<std::string> folders;
    const std::string dataHome = OwnFolderEnv("XDG_DATA_HOME");
    folders.push_back(!dataHome.empty() && dataHome.front() == '/' ? StripTrailingSlash(dataHome)
                                                                   : Home() + "/.local/share");
    // Read as is, with no ownership check, even for root.
    std::string dirs = Env("XDG_DATA_DIRS");
    if (dirs.empty()) {
        dirs = "/usr/local/share:/usr/share";
    }
    std::size_t begin = 0;
    // Using <= and clamping npos to the size gives the text after the last colon its own pass:
    // "/usr/share/::/opt" yields "/usr/share" and "/opt", the empty middle entry being skipped.
    while (begin <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', begin), dirs.size());
        const std::string dir = dirs.substr(begin, end - begin);
        if (!dir.empty() && dir.front() == '/' &&
            std::find(folders.begin(), folders.end(), StripTrailingSlash(dir)) == folders.end()) {
            folders.push_back(StripTrailingSlash(dir));
        }
        begin = end + 1;
    }
    return folders;
}

}  // namespace platform::posix
