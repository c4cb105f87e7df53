// Skin images by their names in the skin pack ("UI\\ad1.jpg"), loaded once and kept.
#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UiSkin {
public:
    // Reads one entry of the skin pack ("Images1/UI/ad1.jpg"); false when it is missing.
    using Source = std::function<bool(const std::string& entry, std::vector<std::uint8_t>* bytes)>;

    // The folder of the skin images inside the pack.
    static constexpr const char* kResourcePath = "Images1\\";

    static void SetSource(Source source);

    // The image, or a null pixmap when the pack lacks it.
    static QPixmap Pixmap(const QString& name);
    static QByteArray Bytes(const QString& name);

    // A nine-patch draw: the corners (left, top, right, bottom) keep their size.
    static void DrawNinePatch(class QPainter& painter, const QRect& target, const QPixmap& image,
                              const QMargins& corners);
};

// A button drawn from skin images for its normal, hot (hover and pushed) and disabled
// states; without images it shows its text.
class ZImageButton : public QPushButton {
    Q_OBJECT

public:
    ZImageButton(QWidget* parent, const QString& normal, const QString& hot);

    void SetImages(const QString& normal, const QString& hot);
    void SetCorners(const QMargins& corners) { m_corners = corners; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_hot;
    QString m_hotName;
    QMargins m_corners;
    bool m_hover = false;
};

ZImageButton* MakeImageButton(QWidget* parent, const QString& objectName, const QString& normal,
                              const QString& hot, const QSize& size);
