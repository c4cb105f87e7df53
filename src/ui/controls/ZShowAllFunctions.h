// The "Show all functions" switch of a key page and the labels it shows: every key's function
// beside its key at once, placed by the rule of the hover label, each over no key and no other
// label. The switch keeps the user's choice in the application settings; before there is one,
// the labels show where they all fit. The hover label stays as it is.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class ZCheckOption;
class ZKeyValueLabel;

class ZShowAllFunctions : public QObject {
    Q_OBJECT

public:
    struct Key {
        QRect rect;  // in the host's coordinates
        QString text;
    };
    using KeysFn = std::function<std::vector<Key>()>;

    // The labels are children of `host` and stay inside it; the switch is made in
    // `switchParent` for the page to put in one of its rows. `keys` gives the keys as they
    // stand; `gap` is the room between a key and its label.
    ZShowAllFunctions(QWidget* host, QWidget* switchParent, const QString& objectName, KeysFn keys,
                      int gap);

    ZCheckOption* Switch() const { return m_switch; }
    // Places the labels again for the keys, their texts and the host's size as they are now,
    // and shows them when the switch is on. Moves and resizes of `watched` do it by themselves.
    void Refresh();
    void Watch(QWidget* watched);
    // Whether the labels of the last placement all fit.
    bool Fit() const { return m_fit; }
    // The labels shown now.
    std::vector<ZKeyValueLabel*> ShownLabels() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnToggled(bool on);

    QWidget* m_host;
    ZCheckOption* m_switch;
    KeysFn m_keys;
    int m_gap;
    bool m_fit = true;
    std::vector<ZKeyValueLabel*> m_labels;
};
