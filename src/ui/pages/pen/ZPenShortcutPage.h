// The pen page proper: the picture of the connected pen with one option per pen button,
// the label that shows a button's function while the pointer is over it, the pressure page,
// and the options row (Windows Ink, disabled nib, mouse mode and its speed). Every change is
// stored at once in the pen record of the current device and profile.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "app/DeferredStore.h"
#include "app/ICmdMsgHandler.h"
#include "settings/DeviceLayout.h"
#include "settings/PenSettings.h"

class QSlider;
class QLabel;
class ZCheckOption;
class ZKeyOption;
class ZKeyOptionGroup;
class ZKeyValueLabel;
class ZPressurePage;
class ZShowAllFunctions;

// What the pen page is handed; each has a default for the running program.
struct PenPageServices {
    // Opens the key function editor for a pen button with its record. Empty: the
    // program's editor panel, shown and opened with owner "ZPenShortcutPage".
    std::function<void(const std::string& keyId, const KeyFunction& record)> openKeyEditor;
    // Whether the key function editor is shown. Empty: whether the panel is visible.
    std::function<bool()> keyEditorShown;
    // The loop whose timer ends a run of speed changes. Null: a loop of the page's own.
    platform::IMainLoop* loop = nullptr;
};

class ZPenShortcutPage : public QWidget, public ICmdMsgHandler {
    Q_OBJECT

public:
    static constexpr const char* kOwnerName = "ZPenShortcutPage";

    using Services = PenPageServices;

    explicit ZPenShortcutPage(QWidget* parent, Services services = {});
    ~ZPenShortcutPage() override;

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;
    void Reload();
    // The key function editor closed with this record; stored when the page opened it.
    void OnKeyEditorClosed(const std::string& ownerName, const std::string& keyId,
                           const KeyFunction& record);

    ZPressurePage* PressurePage() const { return m_pressure; }
    std::vector<ZKeyOption*> PenKeys() const;
    ZShowAllFunctions* AllFunctions() const { return m_allFunctions; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildPenArea();
    QWidget* BuildOptionsRow();
    void BuildPenKeys(const PenRecord& record);
    void ShowRecord(const PenRecord& record);
    void OnKeyHovered(ZKeyOption* option, bool entered);
    void OnKeyClicked(ZKeyOption* option);
    bool KeyEditorShown() const;

    Services m_services;
    PenSettings m_settings;
    QWidget* m_penArea = nullptr;
    QWidget* m_keyContainer = nullptr;
    ZKeyOptionGroup* m_keys = nullptr;
    ZKeyValueLabel* m_keyValue = nullptr;
    ZShowAllFunctions* m_allFunctions = nullptr;
    ZPressurePage* m_pressure = nullptr;
    ZCheckOption* m_windowsInk = nullptr;
    ZCheckOption* m_disableNib = nullptr;
    ZCheckOption* m_mouseMode = nullptr;
    QWidget* m_speedRow = nullptr;
    QSlider* m_speed = nullptr;
    QLabel* m_speedValue = nullptr;
    std::vector<LayoutKey> m_layoutKeys;
    bool m_filtering = false;
    std::unique_ptr<platform::IMainLoop> m_ownLoop;
    // Declared last: a speed still waiting is stored while the controls above still live.
    std::unique_ptr<DeferredStore<std::int32_t>> m_speedStore;
};
