/*
 * Gives a dialog a frameless look with its own title bar, which becomes a child of the panel and
 * is returned for further setup.
 */
#include "tvwall/PanelFrame.h"

#include "kit/CStyleManager.h"
#include "kit/CTitleBar.h"

#include <QDialog>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelFrameTitleTextColor = 5;
} // namespace

CDialogTitle* framePanel(QDialog* panel, QVBoxLayout* layout, const QString& outline)
{
    auto* title = new CDialogTitle(panel);
    title->setMinimumHeight(20);
    title->initUI(CStyleManager::styleDir());
    title->setTextColor(CStyleManager::color(kPanelFrameTitleTextColor));
    title->maxNormalButton()->hide();
    layout->insertWidget(0, title);
    // This replaces all window flags, and Qt hides a visible widget when they change, so frame the
    // panel before showing it.
    panel->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    panel->setStyleSheet(outline);
    QObject::connect(title, &CDialogTitle::closed, panel, &QDialog::reject);
    return title;
}
