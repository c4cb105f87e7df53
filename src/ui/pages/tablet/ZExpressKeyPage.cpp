/*
 * Shows a device's express keys as clickable options over a scaled device picture, with a side
 * panel for hover labels and multi key entry lists and an overlay of all key functions. Command
 * messages drive the page. Device and profile changes call Reload, which reads the layout and the
 * current express key record, rebuilds the key options and fills their texts through Refresh;
 * "UIConfigChanged" only refreshes. Clicking an ordinary key opens the shared key editor directly,
 * while a multi key first opens its entry list, and choosing an entry opens the editor for that
 * function and group. Editor commits are queued when they happen, taken one per
 * "ZKeySettingPanel_OK" message and written to the settings document.
 */
#include "ui/pages/tablet/ZExpressKeyPage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "app/CmdMsgHub.h"
#include "driver/DriverLink.h"
#include "i18n/LanguageTable.h"
#include "settings/DeviceLayout.h"
#include "settings/ZSettingsDocument.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/controls/ZKeyOptionGroup.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/controls/ZKeySidePanel.h"
#include "ui/controls/ZShowAllFunctions.h"

namespace {

// Wraps Translate as a TranslateFn for the text helpers that take one.
TranslateFn Translator() {
    return [](const std::string& source) { return Translate(source); };
}

// Converts edge coordinates to Qt's origin-and-size form; for example, left 10 and right 30 become
// x 10 and width 20.
QRect ToQRect(const LayoutRect& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Picks the object name suffix of a key option from its kind; a kind not listed gets an empty
// suffix.
const char* KindName(PageKeyKind kind) {
    switch (kind) {
        case PageKeyKind::Hard:
            return "COptionUI_TabletKey_H";
        case PageKeyKind::Soft:
            return "COptionUI_TabletKey_S";
        case PageKeyKind::Multi:
            return "COptionUI_TabletKey_M";
    }
    return "";
}

// Calls a function each time the watched widget is resized.
class ResizeHook : public QObject {
public:
    // The hook is parented to the watched widget, so it lives exactly as long as that widget.
    ResizeHook(QWidget* watched, std::function<void()> resized)
        : QObject(watched), m_resized(std::move(resized)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            m_resized();
        }
        // Returning false lets the resize reach the widget as usual.
        return false;
    }

private:
    std::function<void()> m_resized;
};

// The device picture, drawn to the layout's size; the key options float over it.
class DevicePicture : public QWidget {
public:
    explicit DevicePicture(QWidget* parent) : QWidget(parent) {}
    void SetPicture(const QPixmap& picture) {
        m_picture = picture;
        update();
    }

protected:
    // With no picture nothing is drawn. Otherwise the pixmap is stretched over the whole widget
    // with smooth scaling, so the geometry set by LayoutPicture decides the drawn size.
    void paintEvent(QPaintEvent*) override {
        if (m_picture.isNull()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

}  // namespace

ZExpressKeyPage::ZExpressKeyPage(QWidget* parent, const ExpressKeyPageNames& names)
    : QWidget(parent), m_names(names) {
    setObjectName(names.page);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 16, 24, 16);
    m_column->setSpacing(12);

    m_body = new QWidget(this);
    m_body->setObjectName(QString("ZVerticalBox_%1_Body").arg(names.page));
    // The picture is placed by hand: on a small window it shrinks with its keys instead of
    // pushing the rows below out of the page.
    m_body->setMinimumSize(200, 120);
    m_area = new DevicePicture(m_body);
    m_area->setObjectName(QString("%1_ZVerticalBox_DevImg").arg(names.page));
    UiText::KeepLeftToRight(m_area);
    // Every resize of the body places the picture and its keys again.
    new ResizeHook(m_body, [this] { LayoutPicture(); });
    m_column->addWidget(m_body, 1);

    // The key options are children of the picture, so their geometry is in picture coordinates,
    // not body coordinates.
    m_keys = new ZKeyOptionGroup(m_area, names.page);
    connect(m_keys, &ZKeyOptionGroup::KeyClicked, this, &ZExpressKeyPage::OnKeyClicked);
    connect(m_keys, &ZKeyOptionGroup::KeyHovered, this, &ZExpressKeyPage::OnKeyHovered);

    m_side = new ZKeySidePanel(m_body, names.page, names.listWidth);
    // The entry click is posted through the message hub, so the "MKeyItemClick" branch of OnCmdMsg
    // decides which page opens the editor.
    connect(m_side, &ZKeySidePanel::EntryClicked, this, [] { PostCmdMsg("MKeyItemClick"); });

    // The overlay's callback collects every key option that is not hidden, with its rectangle in
    // body coordinates and its function text.
    m_allFunctions = new ZShowAllFunctions(
        m_body, this, QString("%1_COptionUI_ShowAllFunctions").arg(names.page),
        [this] {
            std::vector<ZShowAllFunctions::Key> keys;
            for (const ZKeyOption* option : m_keys->Keys()) {
                if (!option->isHidden()) {
                    keys.push_back({KeyRectInBody(option), option->FunctionText()});
                }
            }
            return keys;
        },
        14);
    m_allFunctions->Watch(m_area);
}

// Removes the application-wide filter that showEvent installs, so the filter does not outlive the
// page.
ZExpressKeyPage::~ZExpressKeyPage() {
    qApp->removeEventFilter(this);
}

void ZExpressKeyPage::SetPicture(const QString& path, const QSize& size) {
    QPixmap picture(path);
    // The layout's size is used only when it is valid and has both dimensions; otherwise the
    // pixmap's own size is used.
    const QSize shown = size.isValid() && !size.isEmpty() ? size : picture.size();
    static_cast<DevicePicture*>(m_area)->SetPicture(picture);
    m_pictureSize = shown;
    LayoutPicture();
}

void ZExpressKeyPage::LayoutPicture() {
    // Without a size, the picture collapses to nothing and no keys are placed, which also keeps
    // the divisions below from dividing by zero.
    if (m_pictureSize.isEmpty()) {
        m_area->setGeometry(0, 0, 0, 0);
        return;
    }
    // The scale never exceeds 1, so the picture only ever shrinks. For example, a 400x300 picture
    // in a 200x300 body gets scale 0.5 and shows at 200x150, placed at x 0 and y 75.
    const double scale =
        std::min({1.0, double(m_body->width()) / m_pictureSize.width(),
                  double(m_body->height()) / m_pictureSize.height()});
    const QSize shown(int(m_pictureSize.width() * scale), int(m_pictureSize.height() * scale));
    m_area->setGeometry((m_body->width() - shown.width()) / 2,
                        (m_body->height() - shown.height()) / 2, shown.width(), shown.height());
    // Each key's layout rectangle is scaled by the same factor, with width and height kept at
    // least 1 pixel. Options with no matching key in m_pageKeys keep their geometry.
    for (ZKeyOption* option : m_keys->Keys()) {
        if (const PageKey* key = FindKey(option->UserData().toStdString())) {
            const QRect r = ToQRect(key->rect);
            option->setGeometry(int(r.x() * scale), int(r.y() * scale),
                                std::max(1, int(r.width() * scale)),
                                std::max(1, int(r.height() * scale)));
        }
    }
    // The null check is needed because this can run from the resize hook, which is installed
    // before the overlay is created in the constructor.
    if (m_allFunctions != nullptr) {
        m_allFunctions->Refresh();
    }
}

void ZExpressKeyPage::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    // The group list beside the picture is of a key of the device shown before.
    if (m_shownFor.EndsOn(name)) {
        HideSidePanel();
    }
    // Any of these three messages can change the device, the profile or its configuration, so the
    // layout and keys are rebuilt.
    if (name == "DevConnected" || name == "ConfigIndexChanged" || name == "DevConfigChanged") {
        Reload();
    } else if (name == "UIConfigChanged") {
        // A change stored elsewhere (an import, a reset) shows at once.
        if (!m_builtLayout.empty()) {
            Refresh();
        }
    } else if (name == "MuxKeyDown") {
        OnMuxKeyDown(payload);
    } else if (name == "MKeyItemClick") {
        // Only the page whose list was clicked opens the editor: the other page may hold a
        // list of its own from before.
        if ((!m_names.whileVisibleOnly || isVisible()) && m_side->ShowingList()) {
            OpenEntryEditor();
        }
    } else if (name == "ZKeySettingPanel_OK") {
        // The queued commit is always taken; it is stored only when this page may act.
        OnEditorCommitted(!m_names.whileVisibleOnly || isVisible());
    } else if (name == "DevDisConnected") {
        HideSidePanel();
    }
}

void ZExpressKeyPage::WatchEditor() {
    ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance();
    // The page connects once per editor instance. A new instance clears the queue, dropping
    // commits recorded from the old one.
    if (editor == nullptr || editor == m_watched) {
        return;
    }
    m_watched = editor;
    m_commits.clear();
    // Each commit snapshots the editor's state when it happens. A later message therefore gets the
    // values of that commit, even if the editor has since been reopened for another key.
    connect(editor, &ZKeySettingPanel2::Committed, this, [this, editor] {
        m_commits.push_back({editor->KeyId(), editor->Index1(), editor->Index2(), editor->Record(),
                             editor->OwnerName(), editor->Owner()});
    });
}

void ZExpressKeyPage::Reload() {
    WatchEditor();
    m_shownFor.OpenForCurrent();
    const std::string type = CurDevInfo().sDevType;
    // Without a device type, or with one this page does not serve, the page keeps what it already
    // shows.
    if (type.empty() || !Serves(type)) {
        return;
    }
    DeviceLayout layout;
    if (!GetDeviceLayout(type, &layout)) {
        return;
    }
    // The record is reset before reading, so fields the read does not fill cannot carry over from
    // a previous profile.
    m_record = ExpressKeyRecord{};
    ZSettingsDocument::Instance().ReadCurrentExpressKeyRecord(&m_record);
    // The picture is reloaded only when the layout's device type changes.
    if (m_builtLayout != layout.deviceType) {
        m_builtLayout = layout.deviceType;
        SetPicture(QString::fromStdString(layout.picturePath), QSize(layout.width, layout.height));
    }
    // The keys are built afresh: which of them exist depends on the profile's records.
    BuildKeys(layout);
    // The current group comes from the multi key whose list was opened last, or from MKey0 if none
    // was. A key missing from the record gives group 0.
    const auto mkey = m_record.mkeys.find(m_listKey.empty() ? "MKey0" : m_listKey);
    m_currentGroup = mkey != m_record.mkeys.end() ? mkey->second.curGroupIndex : 0;
    Refresh();
    // The side panel closes because its list may belong to a key that was just replaced.
    HideSidePanel();
}

void ZExpressKeyPage::BuildKeys(const DeviceLayout& layout) {
    // Old options are removed before new ones are made from the layout and record. Each option's
    // object name joins the page's key prefix with the kind suffix, and each option carries the
    // key's name.
    m_keys->RemoveKeys();
    m_pageKeys = PageKeys(layout, m_record);
    for (const PageKey& key : m_pageKeys) {
        auto* option = new ZKeyOption(m_area, QString(m_names.keyPrefix) + KindName(key.kind),
                                      ToQRect(key.rect), QString::fromStdString(key.name));
        m_keys->AddKey(option);
        option->show();
    }
    // The new options are then scaled to the current picture.
    LayoutPicture();
}

void ZExpressKeyPage::Refresh() {
    if (CurDevInfo().sDevType.empty() || !Serves(CurDevInfo().sDevType)) {
        return;
    }
    // The record is read again, so changes stored elsewhere are shown.
    m_record = ExpressKeyRecord{};
    ZSettingsDocument::Instance().ReadCurrentExpressKeyRecord(&m_record);
    ShowKeyTexts();
    ShowState(m_record);
    // The open list is rebuilt for the same key and its previous row selected again. A row of -1,
    // meaning nothing was selected, leaves the list's default entry.
    if (m_side->ShowingList()) {
        // The open list shows the new texts and keeps the entry the user chose.
        const int row = m_side->List()->currentRow();
        for (ZKeyOption* option : m_keys->Keys()) {
            if (option->UserData().toStdString() == m_listKey) {
                OpenListOf(option);
                if (row >= 0) {
                    m_side->SelectEntry(row);
                }
            }
        }
    }
}

// The record is not used; EnableKeys is the variant that applies flags.
void ZExpressKeyPage::ShowState(const ExpressKeyRecord&) {
    // Without switches every key is usable.
    for (ZKeyOption* option : m_keys->Keys()) {
        option->setEnabled(true);
    }
}

// Each option with a layout key is enabled as KeyEnabled decides from the flags, the current
// device and the multi key kind at the key's index. Other options keep their state.
void ZExpressKeyPage::EnableKeys(std::uint32_t flags) {
    const ZDevInfo& device = CurDevInfo();
    for (ZKeyOption* option : m_keys->Keys()) {
        const PageKey* key = FindKey(option->UserData().toStdString());
        if (key != nullptr) {
            option->setEnabled(
                KeyEnabled(*key, flags, device, MultiKeyKind(device, m_record, key->index)));
        }
    }
}

void ZExpressKeyPage::ShowKeyTexts() {
    const TranslateFn translate = Translator();
    for (ZKeyOption* option : m_keys->Keys()) {
        const PageKey* key = FindKey(option->UserData().toStdString());
        if (key == nullptr) {
            continue;
        }
        std::string text;
        // A multi key shows its functions text, or the undefined text when the record has no entry
        // for it. Every other key shows the text of its stored function.
        if (key->kind == PageKeyKind::Multi) {
            const auto mkey = m_record.mkeys.find(key->name);
            text = mkey != m_record.mkeys.end() ? MultiKeyText(mkey->second, translate)
                                                : UndefinedKeyText(translate);
        } else {
            text = KeyFunctionText(StoredKeyFunction(m_record, key->name), translate);
        }
        option->SetFunctionText(QString::fromStdString(text));
        // The key name is the translated kind plus a 1-based number, so index 0 shows as number 1.
        option->SetKeyName(UiText::Tr(PageKeyKindText(key->kind)) + " " +
                           QString::number(key->index + 1));
    }
    // The overlay is refreshed because the function texts may have changed.
    m_allFunctions->Refresh();
}

// Searches the keys by name in order. The pointer it returns points into m_pageKeys, which the
// next BuildKeys replaces.
const PageKey* ZExpressKeyPage::FindKey(const std::string& name) const {
    for (const PageKey& key : m_pageKeys) {
        if (key.name == name) {
            return &key;
        }
    }
    return nullptr;
}

// Maps the option's top-left corner into body coordinates. That is the frame shared by the side
// panel and the overlay, because the options sit inside the centred picture.
QRect ZExpressKeyPage::KeyRectInBody(const ZKeyOption* option) const {
    return QRect(option->mapTo(m_body, QPoint(0, 0)), option->size());
}

void ZExpressKeyPage::OnKeyHovered(ZKeyOption* option, bool entered) {
    // While a list is open, hovering does not replace it with a label.
    if (m_side->ShowingList()) {
        return;
    }
    if (entered) {
        // The label call gets the rectangles of all visible keys along with the hovered key's own
        // rectangle.
        std::vector<QRect> keys;
        for (const ZKeyOption* other : m_keys->Keys()) {
            if (other->isVisible()) {
                keys.push_back(KeyRectInBody(other));
            }
        }
        m_side->ShowLabel(KeyRectInBody(option), option->FunctionText(), keys);
    } else {
        m_side->hide();
    }
}

void ZExpressKeyPage::OnKeyClicked(ZKeyOption* option) {
    const PageKey* key = FindKey(option->UserData().toStdString());
    if (key == nullptr) {
        return;
    }
    // A multi key opens its entry list instead of the editor.
    if (key->kind == PageKeyKind::Multi) {
        OpenListOf(option);
        return;
    }
    m_side->hide();
    ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance();
    if (editor == nullptr) {
        return;
    }
    // An ordinary key opens the editor at indices 0 and 0 with its stored function and the page's
    // owner name, which OnEditorCommitted later uses to choose WriteCurrentExpressKey.
    editor->OpenKeyEditor(key->name, 0, 0, StoredKeyFunction(m_record, key->name), m_names.owner);
    editor->show();
}

void ZExpressKeyPage::OpenListOf(ZKeyOption* option) {
    // The remembered key is used by Refresh, OpenEntryEditor, OnMuxKeyDown and Reload.
    m_listKey = option->UserData().toStdString();
    const auto mkey = m_record.mkeys.find(m_listKey);
    std::vector<MultiFunctionEntry> entries;
    if (mkey != m_record.mkeys.end()) {
        entries = MultiFunctionEntries(mkey->second, Translator());
    }
    // A key with no record shows an empty list, and the selected entry is the one for the current
    // group.
    m_side->ShowList(KeyRectInBody(option), entries, EntryOfGroup(entries, m_currentGroup));
}

void ZExpressKeyPage::OpenEntryEditor() {
    std::int32_t funcIndex = 0;
    std::int32_t group = 0;
    // Nothing opens without a listed key, or when the selected entry's user data does not parse
    // into a function index and a group.
    if (m_listKey.empty() ||
        !ParseEntryUserData(m_side->SelectedUserData().toStdString(), &funcIndex, &group)) {
        return;
    }
    KeyFunction record;
    FindMKeyFunction(m_record, m_listKey, funcIndex, group, &record);
    ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance();
    if (editor == nullptr) {
        return;
    }
    // The multi key owner name sends the commit to WriteCurrentMKeyFunction with these two
    // indices.
    editor->OpenKeyEditor(m_listKey, funcIndex, group, record, m_names.mkeyOwner);
    editor->show();
}

void ZExpressKeyPage::OnEditorCommitted(bool store) {
    // Every message takes its commit, stored or not, so that the next one finds its own.
    EditorCommit commit;
    if (!m_commits.empty()) {
        commit = std::move(m_commits.front());
        m_commits.pop_front();
    } else if (const ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance()) {
        commit = {editor->KeyId(), editor->Index1(), editor->Index2(), editor->Record(),
                  editor->OwnerName(), editor->Owner()};
    } else {
        return;
    }
    // A key of a device that is no longer current is not written into the one that is.
    if (!store || !commit.device.OwnerIsCurrent()) {
        return;
    }
    m_keys->ClearHighlight();
    ZSettingsDocument& document = ZSettingsDocument::Instance();
    // The owner name given when the editor was opened decides which write is made; an owner of
    // neither kind writes nothing.
    if (commit.owner == m_names.owner) {
        document.WriteCurrentExpressKey(commit.keyId, commit.record);
    } else if (commit.owner == m_names.mkeyOwner) {
        document.WriteCurrentMKeyFunction(commit.keyId, commit.index1, commit.index2,
                                          commit.record);
    }
    // The document's "UIConfigChanged" refreshes the texts.
}

void ZExpressKeyPage::OnMuxKeyDown(const Json::Value& payload) {
    const std::string type = CurDevInfo().sDevType;
    if (type.empty() || !Serves(type)) {
        return;
    }
    // Uses the same fallback to MKey0 as Reload.
    const std::string keyName = m_listKey.empty() ? "MKey0" : m_listKey;
    const auto mkey = m_record.mkeys.find(keyName);
    if (mkey == m_record.mkeys.end()) {
        return;
    }
    ZSettingsDocument& document = ZSettingsDocument::Instance();
    const std::int32_t shown = CurrentProfileIndex();
    // MuxKeyGroup works out the new group from the payload, the shown profile, the device type's
    // profiles and the key's group count, or returns nothing when no change applies.
    const auto group =
        MuxKeyGroup(payload, shown, document.ListProfiles(type), GroupCount(mkey->second));
    if (!group) {
        return;
    }
    m_currentGroup = *group;
    // The new group is kept in three places: in the page, in the record in memory, and in the
    // document for this profile and key index.
    mkey->second.curGroupIndex = *group;
    document.SetMKeyGroup(type, shown, mkey->second.index, *group);
    ShowKeyTexts();  // the key shows its new group's functions
    if (m_side->ShowingList()) {
        // An open list moves its selection to the new group's entry.
        m_side->SelectEntry(EntryOfGroup(MultiFunctionEntries(mkey->second, Translator()), *group));
    }
}

void ZExpressKeyPage::HideSidePanel() {
    // The highlight is cleared only while a list is open; a hover label is simply hidden.
    if (m_side->ShowingList()) {
        m_keys->ClearHighlight();
    }
    m_side->hide();
}

void ZExpressKeyPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The filter watches presses across the whole application, but only while the page is shown;
    // hideEvent and the destructor remove it.
    qApp->installEventFilter(this);
}

void ZExpressKeyPage::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    HideSidePanel();
    QWidget::hideEvent(event);
}

bool ZExpressKeyPage::eventFilter(QObject* watched, QEvent* event) {
    // A press outside the open list closes the list. With no list open, a press anywhere except
    // inside a visible editor clears the key highlight.
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance();
        const bool inEditor = editor != nullptr && editor->isVisible() &&
                              editor->rect().contains(editor->mapFromGlobal(global));
        if (m_side->ShowingList()) {
            if (!m_side->rect().contains(m_side->mapFromGlobal(global))) {
                HideSidePanel();
                m_keys->ClearHighlight();
            }
        } else if (!inEditor) {
            m_keys->ClearHighlight();
            update();
        }
    }
    // The press is passed on to the base filter in every case.
    return QWidget::eventFilter(watched, event);
}
