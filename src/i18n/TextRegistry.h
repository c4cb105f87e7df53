// The source text last given to each control, so that texts can be translated again when the
// language changes. Controls are opaque keys; the user interface supplies a setter per control.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

using ControlKey = const void*;
using TextSetter = std::function<void(const std::string& text)>;

enum class ControlKind {
    Normal,
    Edit,          // user input: never translated, never recorded
    PlainLabel,    // the plain label and plain control classes keep their text when the
    PlainControl,  // language switches, until their text is set again
};

class TextRegistry {
public:
    struct Entry {
        ControlKind kind = ControlKind::Normal;
        std::string source;
        TextSetter setter;
    };

    // Records the pair, replacing an earlier one for the same control.
    void Record(ControlKey control, ControlKind kind, std::string source, TextSetter setter);
    // The destruction hook: the control is gone.
    void Forget(ControlKey control);

    const Entry* Find(ControlKey control) const;
    std::size_t Size() const { return m_entries.size(); }

    // Sets every recorded control that follows language switches to translate(source).
    void Retranslate(const std::function<std::string(const std::string&)>& translate) const;

private:
    std::map<ControlKey, Entry> m_entries;
};
