// One slot of the main window's page stack whose page is built the first time the slot is
// shown or asked for. Start-up then pays only for the page the user sees; what a device
// connection must do to the document and the driver happens in the core, page or no page.
#pragma once

#include <QWidget>

#include <functional>

class ZLazyPage : public QWidget {
    Q_OBJECT

public:
    // build makes the page as a child of the slot; built runs once, right after.
    ZLazyPage(QWidget* parent, const QString& objectName, std::function<QWidget*(QWidget*)> build,
              std::function<void(QWidget*)> built = {});

    // The page, built now if it was not yet.
    QWidget* Page();
    bool IsBuilt() const { return m_page != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<QWidget*(QWidget*)> m_build;
    std::function<void(QWidget*)> m_built;
    QWidget* m_page = nullptr;
};
