/*
 * Holds a page slot that builds its real page the first time it is shown or asked for through
 * Page(). build runs at most once, and built runs right after with the new page. The zero-margin
 * layout makes the page fill the slot.
 */
#include "ui/shell/ZLazyPage.h"

#include <QVBoxLayout>

ZLazyPage::ZLazyPage(QWidget* parent, const QString& objectName,
                     std::function<QWidget*(QWidget*)> build, std::function<void(QWidget*)> built)
    : QWidget(parent), m_build(std::move(build)), m_built(std::move(built)) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget* ZLazyPage::Page() {
    // With no build function, Page returns nullptr.
    if (m_page == nullptr && m_build) {
        // Taken out first: a page that asks for itself while being built gets no second copy.
        auto build = std::move(m_build);
        // A moved-from std::function is only valid-but-unspecified, so it is cleared explicitly.
        m_build = nullptr;
        m_page = build(this);
        layout()->addWidget(m_page);
        m_page->show();
        if (m_built) {
            m_built(m_page);
        }
    }
    return m_page;
}

void ZLazyPage::showEvent(QShowEvent* event) {
    Page();
    QWidget::showEvent(event);
}
