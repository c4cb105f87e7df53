#include "i18n/TextRegistry.h"

#include <vector>

void TextRegistry::Record(ControlKey control, ControlKind kind, std::string source, TextSetter setter) {
    m_entries[control] = Entry{kind, std::move(source), std::move(setter)};
}

void TextRegistry::Forget(ControlKey control) {
    m_entries.erase(control);
}

const TextRegistry::Entry* TextRegistry::Find(ControlKey control) const {
    const auto found = m_entries.find(control);
    return found == m_entries.end() ? nullptr : &found->second;
}

void TextRegistry::Retranslate(const std::function<std::string(const std::string&)>& translate) const {
    // A setter may destroy or re-register controls; work on a copy so the walk stays valid.
    std::vector<Entry> entries;
    entries.reserve(m_entries.size());
    for (const auto& [control, entry] : m_entries) {
        if (entry.kind != ControlKind::PlainLabel && entry.kind != ControlKind::PlainControl && entry.setter) {
            entries.push_back(entry);
        }
    }
    for (const Entry& entry : entries) {
        entry.setter(translate(entry.source));
    }
}
