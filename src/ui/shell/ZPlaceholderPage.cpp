/*
 * Builds a page with a title, a wrapped note and a dashed picture frame stacked in one column,
 * where the frame takes all spare height. SetPicture loads an image file into the frame, or
 * empties the frame when the file cannot be loaded.
 */
#include "ui/shell/ZPlaceholderPage.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "ui/controls/UiText.h"

ZPlaceholderPage::ZPlaceholderPage(QWidget* parent, const QString& objectName,
                                   const std::string& title, const QString& what)
    : QWidget(parent) {
    // Child names derive from objectName: "Home" gives "Home_Title", "Home_Note" and
    // "Home_Picture".
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 40, 48, 40);
    column->setSpacing(12);
    auto* heading = new QLabel(this);
    heading->setObjectName(objectName + "_Title");
    heading->setStyleSheet("color: #EFEFEF; font-size: 22px; font-weight: 600;");
    UiText::Set(heading, title);
    auto* note = new QLabel(what, this);
    note->setObjectName(objectName + "_Note");
    note->setWordWrap(true);
    note->setStyleSheet("color: #8A8A8A; font-size: 13px;");
    m_frame = new QLabel(this);
    m_frame->setObjectName(objectName + "_Picture");
    m_frame->setMinimumHeight(360);
    m_frame->setAlignment(Qt::AlignCenter);
    m_frame->setStyleSheet("border: 1px dashed #444444; border-radius: 8px;");
    column->addWidget(heading);
    column->addWidget(note);
    column->addWidget(m_frame, 1);
}

void ZPlaceholderPage::SetPicture(const QString& path) {
    const QPixmap picture(path);
    if (picture.isNull()) {
        m_frame->clear();
        return;
    }
    // Images grow at most twofold. A 100×80 picture is bounded to 200×160, and a 1920×1080 one is
    // fitted into 640×400 as 640×360, with the aspect ratio kept.
    m_frame->setPixmap(picture.scaled(QSize(640, 400).boundedTo(picture.size() * 2),
                                      Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
