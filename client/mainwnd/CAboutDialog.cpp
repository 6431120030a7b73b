/*
 * Shows the program's name and version data in a box of fixed size, with a close button placed by
 * hand in the title area. The constructor does all the work: it turns the version data into rows
 * of tag and value, hides the rows that have nothing to show, then fixes the size and positions
 * the button from it. The value labels are found again by object name through valueLabel().
 */
#include "mainwnd/CAboutDialog.h"

#include "core/CAppVersionInfo.h"
#include "ini/CMainIni.h"
#include "kit/CStyleManager.h"
#include "kit/DialogKeys.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
const QSize kBoxSize(316, 299);
constexpr int kAboutDialogCloseSize = 20;
// Measured from the dialog's right edge to the button's left edge, so it includes the button's own
// width.
constexpr int kCloseRight = 25;
} // namespace

CAboutDialog::CAboutDialog(QWidget* parent) : CBoxDialog(parent)
{
    setObjectName(QStringLiteral("BoxDialog_CAboutDialog"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(40, 40, 40, 20);

    const VersionInfo version = CAppVersionInfo::Instance()->versionInfo();
    setWindowTitle(QApplication::applicationName());

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("labelLogo"));
    logo->setMinimumHeight(80);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(QPixmap(CStyleManager::styleDir() + QStringLiteral("/icons/korvi.png")));
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(logo);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 2);

    // An invalid date becomes an empty text, which hides the row below.
    const QString date = version.releaseDateTime.isValid()
                             ? version.releaseDateTime.toString(QStringLiteral("yyyyMMdd"))
                             : QString();
    // The address is both link target and link text. Both values go into one arg() call, which
    // replaces in a single pass, so an escape such as %20 in the address is not taken for a place
    // marker.
    const QString homePage = version.homepage.isEmpty()
                                 ? QString()
                                 : QStringLiteral("<a href=\"%1\" style=\"color:%2\">%1</a>")
                                       .arg(version.homepage, CStyleManager::color(Color_StaticText).name());
    const struct
    {
        const char* tagName;
        const char* tag;
        const char* valueName;
        QString value;
        bool always;
    } rows[] = {{"label", QT_TR_NOOP("Name:"), "labelName", version.strAppName, true},
                {"labelVersionTag", QT_TR_NOOP("Version:"), "labelVersion", version.version, false},
                {"labelReleaseDateTag", QT_TR_NOOP("Release Date:"), "labelReleaseDate", date, false},
                {"labelEmailTag", QT_TR_NOOP("Email:"), "labelEmail", version.email, false},
                {"labelHomePageTag", QT_TR_NOOP("Home Page:"), "labelHomePage", homePage, false}};
    // Row 0 holds the logo across both columns. Hidden rows still use up a number, so a row's
    // place in the grid does not depend on the data.
    int row = 1;
    for (const auto& r : rows) {
        auto* tag = new QLabel(tr(r.tag), this);
        tag->setObjectName(QLatin1String(r.tagName));
        auto* value = new QLabel(r.value, this);
        value->setObjectName(QLatin1String(r.valueName));
        value->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        const bool shown = r.always || !r.value.isEmpty();
        tag->setVisible(shown);
        value->setVisible(shown);
        grid->addWidget(tag, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    // As wide as the longest address needs.
    setFixedSize(kBoxSize.expandedTo(grid->sizeHint()));
    // These names must match the valueName entries in the table above; rename them together.
    valueLabel(QStringLiteral("labelEmail"))->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valueLabel(QStringLiteral("labelHomePage"))->setOpenExternalLinks(true);

    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("SysClose"));
    close->setToolTip(tr("Close"));
    close->setFixedSize(kAboutDialogCloseSize, kAboutDialogCloseSize);
    close->setIcon(QIcon(CStyleManager::styleDir() + QStringLiteral("/buttons/sys_cls.png")));
    close->setAutoRaise(true);
    // The button is outside the grid, so it is placed by hand, and only after setFixedSize() has
    // settled the width. At a width of 316 it starts at x = 291 and ends 5 pixels before the right
    // edge.
    close->move(width() - kCloseRight, (CMainIni::currentBoxDialogTitleHeight() - kAboutDialogCloseSize) / 2);
    connect(close, &QToolButton::clicked, this, &CAboutDialog::onBtnClose);
    AnswerKeys(this, close, close);
}

// Searches all child labels and gives null for a name that none of them has.
QLabel* CAboutDialog::valueLabel(const QString& objectName) const
{
    return findChild<QLabel*>(objectName);
}

void CAboutDialog::onBtnClose()
{
    close();
}
