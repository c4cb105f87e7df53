/*
 * Holds key options in an exclusive button group together with a hidden, disabled placeholder.
 * Once any button in an exclusive group is checked, one stays checked, so checking the placeholder
 * is how the group shows that no key is chosen. Keys and Checked leave the placeholder out of what
 * they return. Each group's name takes a number that rises across the whole process.
 */
#include "ui/controls/ZKeyOptionGroup.h"

#include <atomic>

#include "ui/controls/ZKeyOption.h"

namespace {

long long NextGroupNumber() {
    static std::atomic<long long> next{1};
    return next++;
}

}  // namespace

ZKeyOptionGroup::ZKeyOptionGroup(QWidget* container, const QString& owner)
    : QObject(container), m_name(QString("GroupName:%1_%2").arg(owner).arg(NextGroupNumber())) {
    m_group.setExclusive(true);
    m_placeholder =
        new ZKeyOption(container, owner + "_Placeholder", QRect(0, 0, 10, 10), QString());
    m_placeholder->setEnabled(false);
    m_placeholder->hide();
    m_placeholder->setProperty("group", m_name);
    m_group.addButton(m_placeholder);
}

void ZKeyOptionGroup::AddKey(ZKeyOption* option) {
    option->setProperty("group", m_name);
    m_group.addButton(option);
    connect(option, &ZKeyOption::Hovered, this, &ZKeyOptionGroup::KeyHovered);
    connect(option, &QAbstractButton::clicked, this, [this, option] { emit KeyClicked(option); });
}

void ZKeyOptionGroup::RemoveKeys() {
    for (ZKeyOption* option : Keys()) {
        m_group.removeButton(option);
        // Keys() returns a separate vector, so removing buttons from the group during the loop
        // does not disturb the iteration.
        delete option;
    }
}

std::vector<ZKeyOption*> ZKeyOptionGroup::Keys() const {
    std::vector<ZKeyOption*> keys;
    for (QAbstractButton* button : m_group.buttons()) {
        if (button != m_placeholder) {
            keys.push_back(static_cast<ZKeyOption*>(button));
        }
    }
    return keys;
}

ZKeyOption* ZKeyOptionGroup::Checked() const {
    auto* checked = static_cast<ZKeyOption*>(m_group.checkedButton());
    // A checked placeholder means no key is chosen, so it is reported as null.
    return checked == m_placeholder ? nullptr : checked;
}

void ZKeyOptionGroup::ClearHighlight() {
    m_placeholder->setChecked(true);
}
