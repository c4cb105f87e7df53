// The key options of one device picture: one exclusive group, named "GroupName:<owner>_<n>"
// with a number unique to the group, and its hidden placeholder option, whose selection takes
// the highlight off the key chosen last.
#pragma once

#include <QButtonGroup>
#include <QObject>
#include <QPointer>

#include <vector>

class ZKeyOption;

class ZKeyOptionGroup : public QObject {
    Q_OBJECT

public:
    // The placeholder is created in `container`, where the pages float their keys.
    ZKeyOptionGroup(QWidget* container, const QString& owner);

    QString Name() const { return m_name; }
    // Joins the group; the option's "group" property names it.
    void AddKey(ZKeyOption* option);
    // Deletes every key option (the placeholder stays).
    void RemoveKeys();
    std::vector<ZKeyOption*> Keys() const;
    ZKeyOption* Checked() const;
    // Selects the placeholder, so that no key is highlighted.
    void ClearHighlight();
    ZKeyOption* Placeholder() const { return m_placeholder; }

signals:
    // A key of the group was clicked; the pointer entered (true) or left (false) a key.
    void KeyClicked(ZKeyOption* option);
    void KeyHovered(ZKeyOption* option, bool entered);

private:
    QString m_name;
    QButtonGroup m_group;
    ZKeyOption* m_placeholder;
};
