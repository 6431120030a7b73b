/*
 * Builds a row of icon buttons and turns their clicks into two signals, changeWindowMode with a
 * split count and triggerFunction with a Function code. The constructor lays everything out once;
 * the QButtonGroup ids carry the meaning, so no button needs a handler of its own. Touring is
 * reported back through the panel's own updateTourStatus signal, which swaps the tour button's
 * icon. Icons are loaded from the directory CStyleManager::styleDir() gives at that moment.
 */
#include "kit/CVToolBtnPanel.h"

#include "kit/CStyleManager.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

QIcon vToolBtnPanelSkinIcon(const QString& name, const QSize& size)
{
    QIcon icon;
    icon.addFile(CStyleManager::styleDir() + QStringLiteral("/buttons/%1.png").arg(name), size, QIcon::Normal,
                 QIcon::Off);
    return icon;
}

QFrame* gap(QWidget* parent, QSizePolicy::Policy horizontal = QSizePolicy::Preferred)
{
    auto* frame = new QFrame(parent);
    frame->setSizePolicy(horizontal, QSizePolicy::Preferred);
    return frame;
}

QFrame* fixedGap(QWidget* parent)
{
    QFrame* frame = gap(parent);
    frame->setFixedSize(30, 10);
    return frame;
}

QToolButton* vToolBtnPanelToolButton(QWidget* parent, const QString& picture, const QSize& size,
                                     const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("VToolBtn"));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedSize(size);
    button->setIcon(vToolBtnPanelSkinIcon(picture, size));
    button->setIconSize(size);
    button->setToolTip(tip);
    return button;
}

} // namespace

// modes must hold count entries and is read only here, so it need not outlive the call. With
// splitOnly the tour button is not made and tourButton() returns null.
CVToolBtnPanel::CVToolBtnPanel(const int* modes, int count, QWidget* parent, bool splitOnly) : QWidget(parent)
{
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 5, 0, 5);
    auto* splitGroup = new QGroupBox(this);
    splitGroup->setObjectName(QStringLiteral("VToolBtnPanelGroup"));
    splitGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* splitLayout = new QHBoxLayout(splitGroup);
    splitLayout->setContentsMargins(0, 4, 0, 4);
    splitLayout->addWidget(fixedGap(splitGroup));
    auto* splitButtons = new QButtonGroup(this);
    for (int i = 0; i < count; ++i) {
        // Mode 4 loads split4.png, shows the tip "4 Split" when untranslated, and gets id 4, which
        // a click passes straight to changeWindowMode.
        const QString n = QString::number(modes[i]);
        QToolButton* button = vToolBtnPanelToolButton(splitGroup, QStringLiteral("split") + n, QSize(30, 26),
                                                      QStringLiteral("%1 %2").arg(n, tr("Split")));
        splitLayout->addWidget(button);
        splitButtons->addButton(button, modes[i]);
    }
    main->addWidget(splitGroup);
    if (!splitOnly) {
        main->addWidget(fixedGap(this));
        auto* functionGroup = new QGroupBox(this);
        functionGroup->setObjectName(QStringLiteral("VToolBtnPanelGroup"));
        functionGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* functionLayout = new QHBoxLayout(functionGroup);
        functionLayout->setContentsMargins(20, 4, 20, 4);
        auto* functionButtons = new QButtonGroup(this);
        // The order of this table must follow the Function enum, because the index becomes the
        // button id that triggerFunction sends.
        const struct
        {
            const char* tip;
            const char* picture;
        } functions[] = {{QT_TR_NOOP("Maximize Window"), "MaximazeWindow"},
                         {QT_TR_NOOP("Save View"), "SaveView"},
                         {QT_TR_NOOP("Tour"), "StartTour"}};
        for (int i = 0; i < 3; ++i) {
            // Maximise sits in the split group's box but belongs to functionButtons, so its click
            // still arrives as triggerFunction(0) and not as a split count.
            QToolButton* button = vToolBtnPanelToolButton(
                i == Function_Maximize ? static_cast<QWidget*>(splitGroup) : functionGroup,
                QLatin1String(functions[i].picture), QSize(30, 30), tr(functions[i].tip));
            (i == Function_Maximize ? splitLayout : functionLayout)->addWidget(button);
            functionButtons->addButton(button, i);
        }
        _btnTour = qobject_cast<QToolButton*>(functionButtons->button(Function_Tour));
        connect(this, &CVToolBtnPanel::updateTourStatus, this, &CVToolBtnPanel::onUpdateTourStatus);
        main->addWidget(functionGroup);
        connect(functionButtons, &QButtonGroup::idClicked, this, &CVToolBtnPanel::triggerFunction);
    }
    // Added after the function buttons so that the closing gap lands to the right of maximise, at
    // the end of the split group.
    splitLayout->addWidget(fixedGap(splitGroup));
    // The expanding spacer takes up the spare width, which keeps the groups together at the left.
    main->addWidget(gap(this, QSizePolicy::Expanding));
    connect(splitButtons, &QButtonGroup::idClicked, this, &CVToolBtnPanel::changeWindowMode);
}

void CVToolBtnPanel::onUpdateTourStatus(bool touring)
{
    // A split-only panel has no tour button.
    if (_btnTour != nullptr)
        _btnTour->setIcon(vToolBtnPanelSkinIcon(
            touring ? QStringLiteral("StopTour") : QStringLiteral("StartTour"), _btnTour->size()));
}

void CVToolBtnPanel::onUpdateRecordStatus(bool recording)
{
    if (_btnRecordAll != nullptr)
        _btnRecordAll->setIcon(vToolBtnPanelSkinIcon(recording ? QStringLiteral("StopRecordAll")
                                                               : QStringLiteral("StartRecordAll"),
                                                     _btnRecordAll->size()));
}
