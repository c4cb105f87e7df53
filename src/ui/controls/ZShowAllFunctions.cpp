/*
 * Couples a check option with compact ZKeyValueLabels, one for each key the keys callback returns.
 * Refresh sizes every label's text and asks PlaceAllKeyLabels for a layout inside the host.
 * ShowAllKeyFunctions then decides from the saved setting and that layout whether the labels show,
 * and the switch is set to match without emitting. Resize, move and show events of the host or any
 * watched widget trigger Refresh, and so does toggling the switch.
 */
#include "ui/controls/ZShowAllFunctions.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QWidget>

#include "keys/KeyLabelPlacement.h"
#include "settings/AppSettings.h"
#include "ui/controls/ZCheckOption.h"
#include "ui/controls/ZKeyValueLabel.h"

ZShowAllFunctions::ZShowAllFunctions(QWidget* host, QWidget* switchParent,
                                     const QString& objectName, KeysFn keys, int gap)
    : QObject(host), m_host(host), m_keys(std::move(keys)), m_gap(gap) {
    m_switch = new ZCheckOption(switchParent, objectName, "显示所有功能");
    // Toggled, not clicked: the keyboard's Space and assistive technology's toggle action
    // change the option without a click.
    connect(m_switch, &ZCheckOption::toggled, this, &ZShowAllFunctions::OnToggled);
    // The host is watched from the start so that its own geometry changes re-place the labels.
    Watch(host);
}

void ZShowAllFunctions::Watch(QWidget* watched) {
    watched->installEventFilter(this);
}

bool ZShowAllFunctions::eventFilter(QObject*, QEvent* event) {
    // The host's layout has placed its children by the time the filter hears the resize.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
        event->type() == QEvent::Show) {
        Refresh();
    }
    // The filter only listens; every event continues to its target.
    return false;
}

void ZShowAllFunctions::OnToggled(bool on) {
    // If saving fails, the switch is put back with its signals blocked, so OnToggled does not run
    // again.
    if (!AppSettings::Instance().SetShowAllFunctions(on)) {
        // Not saved (the window says why): the switch shows what the next start will show.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(!on);
    }
    Refresh();
}

void ZShowAllFunctions::Refresh() {
    std::vector<Key> keys = m_keys ? m_keys() : std::vector<Key>{};
    // Labels are only ever added: extra labels left from a longer key list are hidden below, not
    // deleted. Each label's name ends with its index.
    while (m_labels.size() < keys.size()) {
        auto* label = new ZKeyValueLabel(m_host);
        label->SetCompact(true);
        label->setObjectName(QString("%1_Label%2").arg(m_switch->objectName()).arg(m_labels.size()));
        m_labels.push_back(label);
    }
    std::vector<KeyRect> rects;
    std::vector<KeyLabelSize> sizes;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QRect& r = keys[i].rect;
        rects.push_back({r.x(), r.y(), r.width(), r.height()});
        if (keys[i].text.isEmpty()) {
            // An empty text gets a zero size, which keeps that label hidden.
            sizes.push_back({});
        } else {
            const QSize size = m_labels[i]->SetFunctionText(keys[i].text);
            sizes.push_back({size.width(), size.height()});
        }
    }
    const AllKeyLabels placed =
        PlaceAllKeyLabels(rects, sizes, {0, 0, m_host->width(), m_host->height()}, m_gap);
    m_fit = placed.fit;
    // The shown state combines the stored choice with the placement result (for example whether
    // everything fit), so it can differ from the switch.
    const bool on = ShowAllKeyFunctions(AppSettings::Instance().GetShowAllFunctions(), placed);
    if (m_switch->isChecked() != on) {
        // The page's own state, not the user's choice: nothing is stored.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(on);
        m_switch->update();
    }
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        ZKeyValueLabel* label = m_labels[i];
        // A label is hidden when the feature is off, when it is beyond the current key list, or
        // when its key has no text.
        if (!on || i >= keys.size() || sizes[i].width <= 0) {
            label->hide();
            continue;
        }
        const KeyRect& r = placed.labels[i];
        label->setGeometry(r.x, r.y, r.width, r.height);
        label->show();
    }
}

std::vector<ZKeyValueLabel*> ZShowAllFunctions::ShownLabels() const {
    std::vector<ZKeyValueLabel*> shown;
    for (ZKeyValueLabel* label : m_labels) {
        if (!label->isHidden()) {
            shown.push_back(label);
        }
    }
    return shown;
}
