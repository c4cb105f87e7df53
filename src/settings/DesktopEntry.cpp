/*
 * Reads the fields of a desktop entry that name its program and icon, and recovers the program
 * from an Exec line. ParseDesktopEntry goes through the text line by line and keeps only keys
 * inside the first "[Desktop Entry]" group, undoing string escapes in their values. ExecProgram
 * splits an Exec value with SplitExecLine and steps past a leading env with its options and
 * assignments. Malformed lines never make parsing fail; they are skipped.
 */
#include "settings/DesktopEntry.h"

#include <algorithm>

namespace {

// Only spaces and tabs are trimmed; a trailing carriage return is removed by the caller before
// this runs.
std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The escape after a backslash in a string value; 0 for none of \s \n \t \r \\.
char Unescaped(char letter) {
    switch (letter) {
        case 's':
            return ' ';
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case '\\':
            return '\\';
        default:
            return 0;
    }
}

// A backslash before an unknown letter, or at the very end, is kept as it is: "a\sb" becomes "a
// b", while "a\x" stays "a\x".
std::string UnescapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char escaped = i + 1 < value.size() && value[i] == '\\' ? Unescaped(value[i + 1]) : 0;
        if (escaped != 0) {
            out += escaped;
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The part after the last slash, or the whole path when it has none: "/usr/bin/env" gives "env".
std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ParseDesktopEntry(std::string_view text, DesktopEntry* entry) {
    *entry = DesktopEntry();
    bool inGroup = false;
    bool found = false;
    bool haveExec = false, haveTryExec = false, haveIcon = false, haveHidden = false;
    while (!text.empty()) {
        // On the last line, find returns npos, which min turns into the text's size. The clamped
        // prefix removal then empties the text even when no newline ends it.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Lines ending in CR LF lose the CR here, before blanks are trimmed.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = TrimBlanks(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Any header line ends the current group, so keys under later groups are skipped. Once the
        // first "[Desktop Entry]" has been seen, found stays true even after leaving it.
        if (line.front() == '[') {
            // Only the first "Desktop Entry" group counts; a repeated one is not read.
            inGroup = !found && line == "[Desktop Entry]";
            found = found || inGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        // Lines without "=" are ignored, even inside the group.
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        // The first of repeated keys counts; localised keys ("Icon[de]") are not ours.
        if (key == "Exec" && !haveExec) {
            entry->exec = UnescapeValue(value);
            haveExec = true;
        } else if (key == "TryExec" && !haveTryExec) {
            entry->tryExec = UnescapeValue(value);
            haveTryExec = true;
        } else if (key == "Icon" && !haveIcon) {
            entry->icon = UnescapeValue(value);
            haveIcon = true;
        } else if (key == "Hidden" && !haveHidden) {
            // Only the exact text "true" hides the entry; "True" or "1" leave hidden false.
            entry->hidden = value == "true";
            haveHidden = true;
        }
    }
    return found;
}

// Splits on spaces and tabs outside double quotes. Inside quotes, a backslash takes the next
// character as it is; outside them, a backslash is an ordinary character. Quoted and unquoted text
// join into one argument: a"b c"d gives the single argument "ab cd".
std::vector<std::string> SplitExecLine(std::string_view exec) {
    std::vector<std::string> args;
    std::string current;
    bool quoted = false;
    bool started = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                // A backslash as the very last character inside quotes makes the whole line
                // broken.
                if (i + 1 == exec.size()) {
                    return {};
                }
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (started) {
                args.push_back(std::move(current));
                current.clear();
                started = false;
            }
        } else if (c == '"') {
            quoted = true;
            // Marking the argument as started on the quote makes "" produce an empty argument
            // instead of none.
            started = true;
        } else {
            current += c;
            started = true;
        }
    }
    // An unclosed quote is broken quoting: no arguments at all.
    if (quoted) {
        return {};
    }
    if (started) {
        args.push_back(std::move(current));
    }
    return args;
}

// Example: "env -u HOME LANG=C /usr/bin/app --x" splits into env, -u, HOME, LANG=C, /usr/bin/app,
// --x. At 1, -u also steps over HOME. At 3, LANG=C has "=" and is passed. At 4, /usr/bin/app stops
// the scan and is returned.
std::string ExecProgram(std::string_view exec) {
    const std::vector<std::string> args = SplitExecLine(exec);
    std::size_t at = 0;
    if (!args.empty() && BaseName(args[0]) == "env") {
        // "env [-i] [-u NAME] [NAME=value]... program": the program follows its settings.
        for (at = 1; at < args.size(); ++at) {
            const std::string& arg = args[at];
            if (arg == "-u" || arg == "--unset" || arg == "-C" || arg == "--chdir") {
                // Options that take a value skip it as well; other arguments starting with "-"
                // (such as -i) are passed alone.
                ++at;
            } else if (arg.empty() || (arg.front() != '-' && arg.find('=') == std::string::npos)) {
                break;
            }
        }
    }
    // Broken quoting, an empty line, or an env with only settings all give an empty result.
    return at < args.size() ? args[at] : std::string();
}
