// The page shown while no device is connected: "no device detected" above a picture area
// that cycles through the promotional pictures of the user's region, with a row of dots.
#pragma once

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ICmdMsgHandler.h"
#include "driver/DriverStatus.h"
#include "settings/AdCarousel.h"

class ZHorizontalBox;

class ZDisconnectedPage : public QWidget, public ICmdMsgHandler {
    Q_OBJECT

public:
    // The downloaded pictures (path, link) as the companion server last listed them.
    using PictureList = std::function<std::vector<std::pair<std::string, std::string>>()>;
    // Opens a picture's link with the desktop's handler.
    using LinkOpener = std::function<void(const std::string& address)>;

    ZDisconnectedPage(QWidget* parent, std::unique_ptr<AdCarousel> carousel,
                      PictureList downloaded = {}, LinkOpener openLink = {});

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

    int CurrentIndex() const { return m_index; }
    QString CurrentPicture() const { return m_picture; }
    const std::string& CurrentLink() const { return m_link; }
    // One cycling step, as the timer runs it.
    void Tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RebuildDots();
    // The lines under "no device": what is known of the driver, with "Retry", and what is
    // wrong with the data pack.
    void ShowDriverStatus(const DriverStatus& status);
    void ShowPicture(int index);
    // Decodes the picture of the current index; pictures wait until the page is first shown.
    void LoadPicture();

    std::unique_ptr<AdCarousel> m_carousel;
    PictureList m_downloaded;
    LinkOpener m_openLink;
    QLabel* m_noDevice;
    QLabel* m_driverState;
    QLabel* m_packState;  // what is wrong with the data pack, when something is
    QPushButton* m_retry;
    QLabel* m_pictureControl;
    ZHorizontalBox* m_dots;
    QButtonGroup m_dotGroup;
    QTimer m_timer;
    int m_index = 0;
    int m_dotCount = -1;
    bool m_loadAfterPaint = false;
    QString m_picture;
    bool m_pictureLoaded = false;
    std::string m_link;
};
