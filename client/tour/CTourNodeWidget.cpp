/*
 * Forms one tile of the tour list: a caption and close button above a clickable layout preview.
 * The tile changes no project itself; clicks are passed on as edit and remove signals carrying the
 * id last given to init, so init must run before the tile is used.
 */
#include "tour/CTourNodeWidget.h"

#include "FixedText.h"
#include "kit/CStyleManager.h"
#include "tour/CTourNodeWnd.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

CTourNodeWidget::CTourNodeWidget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    _labelTip = new QLabel(tr("Project 1"), this);
    _labelTip->setFixedHeight(20);
    auto* gap = new QFrame(this);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("TabCloseButton"));
    close->setFixedSize(20, 20);
    close->setIcon(QIcon(CStyleManager::styleDir() + QStringLiteral("/buttons/tab_close.png")));
    _nodeWnd = new CTourNodeWnd(this);
    _nodeWnd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(_labelTip, 0, 0);
    grid->addWidget(gap, 0, 1);
    grid->addWidget(close, 0, 2);
    grid->addWidget(_nodeWnd, 1, 0, 1, 3);
    connect(close, &QToolButton::clicked, this, &CTourNodeWidget::onClose);
    connect(_nodeWnd, &QToolButton::clicked, this, &CTourNodeWidget::onEdit);
}

void CTourNodeWidget::init(int id, const Olvar_ProjectInfo& project)
{
    // A project named "Gate" with a stay of 20 reads "Gate--Stay 20 S" when untranslated.
    _labelTip->setText(QStringLiteral("%1--%2 %3 %4")
                           .arg(ReadFixedText(project.name), tr("Stay"))
                           .arg(project.nStayTime)
                           .arg(tr("S")));
    // Kept for the signals; init is called again after an edit, which refreshes caption and
    // preview in place.
    _index = id;
    _nodeWnd->setWindowMode(project.nWindowMode);
}

QString CTourNodeWidget::caption() const
{
    return _labelTip->text();
}

void CTourNodeWidget::onEdit()
{
    emit edit(_index);
}

void CTourNodeWidget::onClose()
{
    emit remove(_index);
}
