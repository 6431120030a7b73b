/*
 * Fills a small read-only page once, in the constructor: captions stand in the left grid column,
 * values in the next. Name and version come from the version record held by CAppVersionInfo, the
 * channel limit from kHevloSlotCount.
 */
#include "recordplan/CHevloVersionWidget.h"

#include "OlvarClientRecords.h"
#include "core/CAppVersionInfo.h"

#include <QGridLayout>
#include <QLabel>

CHevloVersionWidget::CHevloVersionWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CHevloVersionWidget"));
    setWindowTitle(QStringLiteral("CHevloVersionWidget"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(20);
    grid->setContentsMargins(40, 40, 20, 20);
    const VersionInfo& info = CAppVersionInfo::Instance()->hevloVersionInfo();
    labelName2 = new QLabel(info.strAppName, this);
    labelMaxSupportChannels2 = new QLabel(QString::number(kHevloSlotCount), this);
    labelVersion2 = new QLabel(info.version, this);
    grid->addWidget(new QLabel(tr("Name"), this), 0, 0);
    grid->addWidget(labelName2, 0, 1);
    grid->addWidget(new QLabel(tr("Max Support Channels"), this), 1, 0);
    grid->addWidget(labelMaxSupportChannels2, 1, 1);
    grid->addWidget(new QLabel(tr("Version"), this), 2, 0);
    grid->addWidget(labelVersion2, 2, 1);
    // The two spacers take up the spare room, one to the right of the values and one below the
    // last row, so the texts stay together in the top left corner.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
}
