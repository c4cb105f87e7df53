// The floating side panel of the express key pages: tab 0 shows the function of the key under
// the pointer, tab 1 the list of a multi-function key's functions, one entry per function of
// every group, over the skin's colour "Color_EKeyValueLabBK" with the drop-down arrow.
#pragma once

#include <QStackedWidget>

#include <vector>

#include "keys/ExpressKeyPageRules.h"

class QListWidget;
class ZKeyValueLabel;

class ZKeySidePanel : public QStackedWidget {
    Q_OBJECT

public:
    enum Tab { kLabelTab = 0, kListTab = 1 };
    // `owner` prefixes the object names; `width` is the list's width, where its drop-down
    // arrow ends (300 on the tablet page, 250 on the keyboard page).
    ZKeySidePanel(QWidget* parent, const QString& owner, int width);
    int ListWidth() const { return m_width; }

    // Tab 0 with `text`, placed beside `key` where it covers none of `keys` (rectangles in the
    // panel's parent, the key's own included).
    void ShowLabel(const QRect& key, const QString& text, const std::vector<QRect>& keys = {});
    // Tab 1 filled with `entries`, entry `selected` selected (none when -1) without a click.
    void ShowList(const QRect& key, const std::vector<MultiFunctionEntry>& entries, int selected);
    // Selects entry `row` of the list without a click.
    void SelectEntry(int row);
    // The user data of the selected entry, empty when none is.
    QString SelectedUserData() const;
    QListWidget* List() const { return m_list; }
    bool ShowingList() const { return isVisible() && currentIndex() == kListTab; }

signals:
    // An entry of the list was clicked.
    void EntryClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceBeside(const QRect& key, const QSize& size);

    ZKeyValueLabel* m_label;
    QListWidget* m_list;
    int m_width;
};
