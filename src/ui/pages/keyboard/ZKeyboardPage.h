// The page of a tablet keyboard: its keys on the keyboard's picture, edited like the tablet's
// express keys but without switches, and the light area (switch, mode, brightness) stored in
// the keyboard's section of the settings document.
#pragma once

#include <memory>

#include "app/DeferredStore.h"
#include "settings/SettingsRecords.h"
#include "ui/pages/tablet/ZExpressKeyPage.h"

class QAbstractButton;
class QButtonGroup;
class QSlider;
class QWidget;
class ZCheckOption;

class ZKeyboardPage : public ZExpressKeyPage {
    Q_OBJECT

public:
    // `defaultPicture` is shown until the first keyboard connects. `loop` times the store of
    // brightness steps; null: a loop of the page's own.
    ZKeyboardPage(QWidget* parent, const QString& defaultPicture,
                  platform::IMainLoop* loop = nullptr);

    ZCheckOption* LightSwitch() const { return m_lightSwitch; }
    QSlider* Brightness() const { return m_brightness; }
    QAbstractButton* LightMode(int mode) const;

protected:
    void hideEvent(QHideEvent* event) override;
    bool Serves(const std::string& devType) const override;
    void ShowState(const ExpressKeyRecord& record) override;

private:
    QWidget* BuildLightArea();
    void ShowLight();
    // The light as the controls show it, handed to the store; `now` skips the quiet time.
    void StoreLight(bool now);

    ZCheckOption* m_lightSwitch = nullptr;
    QWidget* m_modes = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    QSlider* m_brightness = nullptr;
    bool m_showing = false;
    std::unique_ptr<platform::IMainLoop> m_ownLoop;
    std::unique_ptr<DeferredStore<LightRecord>> m_lightStore;
};
