// The members of a desktop entry (the ".desktop" files of the application folders) that tell
// which program an entry starts and which icon it shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DesktopEntry {
    std::string exec;     // the command line, string escapes undone
    std::string tryExec;  // the program whose presence the entry depends on
    std::string icon;     // an absolute file or an icon name
    bool hidden = false;  // "Hidden=true": the entry counts as deleted
};

// Reads the "Desktop Entry" group of the file's text. Keys of other groups, localised keys and
// comments are skipped. False when the text has no such group.
bool ParseDesktopEntry(std::string_view text, DesktopEntry* entry);

// The arguments of an Exec line, its quoting undone; empty when the quoting is broken.
std::vector<std::string> SplitExecLine(std::string_view exec);

// The program an Exec line starts: its first argument, past an "env" and its settings;
// empty when there is none.
std::string ExecProgram(std::string_view exec);
