#include "i18n/TextRegistry.h"

#include <vector>

void TextRegistry::Record(ControlKey control, ControlKind kind, std::string source,
                          TextSetter setter) {
    m_entries[control] = Entry{kind, std::move(source), std::move(setter)};
}

void TextRegistry::Forget(ControlKey control) {
    m_entries.erase(control);
}

const TextRegistry::Entry* TextRegistry::Find(ControlKey control) const {
    const auto found = m_entries.find(control);
    return found == m_entries.end() ? nullptr : &found->second;
}

void TextRegistry::Retranslate(
    const std::function<std::string(const std::string&)>& translate) const {
    // A setter may destroy controls (and so forget them) while the walk runs: walk a list of
    // keys and look each one up again, so a forgotten control is never called.
    std::vector<ControlKey> controls;
    controls.reserve(m_entries.size());
    for (const auto& [control, entry] : m_entries) {
        controls.push_back(control);
    }
    for (ControlKey control : controls) {
        const auto found = m_entries.find(control);
        if (found == m_entries.end()) {
            continue;
        }
        const Entry& entry = found->second;
        if (entry.kind == ControlKind::PlainLabel || entry.kind == ControlKind::PlainControl ||
            !entry.setter) {
            continue;
        }
        const TextSetter setter = entry.setter;  // the call may erase the entry it came from
        setter(translate(entry.source));
    }
}
