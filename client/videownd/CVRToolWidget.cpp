/*
 * Builds a bar of checkable buttons for choosing a fisheye mount and shape, and reports the choice
 * as a signal. The lens type given to the constructor picks two rows, one row or a hidden bar.
 * Mount and shape are packed into one button id, mount * kShapeCount + shape, which building,
 * checking and click handling all share. A click marks its button before the signal goes out.
 */
#include "CVRToolWidget.h"

#include "kit/CStyleManager.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPainter>
#include <QToolButton>

#include <array>

namespace {

constexpr int kShapeCount = 11;
// The mount value of the one-row layout of 180-degree lenses.
constexpr int kMountEnd = 4;
// Last id below the one-row range: mounts 0 to 3 with 11 shapes each take ids 0 to 43, and mount 4
// takes 44 to 54.
constexpr int kLastTwoRowId = 43;
constexpr int kFirstOneRowId = kMountEnd * kShapeCount;
constexpr int kLastId = kFirstOneRowId + kShapeCount - 1;

// The index is the shape value, so reordering would change what an id and the signal mean. Each
// name serves as part of the image file name and as the tool tip.
const std::array<const char*, kShapeCount> kShapeNames = {
    "Ball",         "Ball_Hat", "Ball_Bowl",  "Cylinder",   "Cylinders", "Rectangle",
    "Rectangle_2R", "Grid_4R",  "Grid_1O_5R", "Grid_1L_2R", "Grid_3R"};

const char* const kButtonStyle =
    "QToolButton{border:0px;background: transparent;border-image:url(%1/Ferrow/VR_%2_Normal.png)}"
    "QToolButton:hover{border:0px;background: transparent;border-image:url(%1/Ferrow/VR_%2_Select.png)}"
    "QToolButton:press{border:0px;background: transparent;border-image:url(%1/Ferrow/VR_%2_Select.png)}"
    "QToolButton:checked{border:0px;background: transparent;border-image:url(%1/Ferrow/VR_%2_Select.png);"
    "color:rgb(250,250,250)}";

bool TwoRows(int nLenType)
{
    return nLenType == 1 || nLenType == 2 || nLenType == 4;
}

bool OneRow(int nLenType)
{
    return nLenType == 3 || nLenType == 5;
}

} // namespace

CVRToolWidget::CVRToolWidget(int nLenType, int nMount, int nShape, QWidget* parent)
    : QWidget(parent), m_btnGroup(new QButtonGroup(this)), m_mainLayout(new QGridLayout(this)),
      m_nLenType(nLenType), m_nMount(nMount), m_nShape(nShape)
{
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    setObjectName("VRtoolWidget");
    connect(m_btnGroup, &QButtonGroup::idClicked, this, &CVRToolWidget::onBtnClicked);
    setUiType(nLenType);
    setShowType(nMount, nShape);
}

QToolButton* CVRToolWidget::makeButton(const QString& image, const QString& tip)
{
    auto* button = new QToolButton(this);
    button->setMaximumSize(20, 20);
    button->setCheckable(true);
    button->setChecked(false);
    button->setToolTip(tip);
    button->setStyleSheet(QString::fromLatin1(kButtonStyle).arg(CStyleManager::styleDir() + "/icons", image));
    return button;
}

void CVRToolWidget::addShape(int row, int column, int nMount, int nShape, const QString& image)
{
    const QString name = QString::fromLatin1(kShapeNames[size_t(nShape)]);
    QToolButton* button = makeButton(image.isEmpty() ? name : image, tr(kShapeNames[size_t(nShape)]));
    m_btnGroup->addButton(button, nMount * kShapeCount + nShape);
    m_mainLayout->addWidget(button, row, column);
}

// Adds the buttons that fit the lens type. The two-row bar gets ids 0 to 9 beside the ceiling
// button and 11 and 16 beside the wall button; the one-row bar gets 44, 47, 49, 51 and 54. A type
// outside 0 to 5 adds nothing.
void CVRToolWidget::setUiType(int nLenType)
{
    if (nLenType == 0) {
        hide();
        return;
    }
    if (TwoRows(nLenType)) {
        m_btnCeiling = makeButton("Ceiling", tr("Ceiling"));
        m_mainLayout->addWidget(m_btnCeiling, 0, 0);
        for (int shape = 0; shape <= 9; ++shape)
            addShape(0, shape + 1, 0, shape);
        m_btnWall = makeButton("Wall", tr("Wall"));
        m_mainLayout->addWidget(m_btnWall, 1, 0);
        addShape(1, 1, 1, 0);
        addShape(1, 2, 1, 5);
    } else if (OneRow(nLenType)) {
        // Shape 0 borrows the Cylinders picture in this row but keeps the Ball tool tip.
        const std::array<int, 5> shapes = {0, 3, 5, 7, 10};
        for (int i = 0; i < int(shapes.size()); ++i)
            addShape(0, i, kMountEnd, shapes[size_t(i)], shapes[size_t(i)] == 0 ? "Cylinders" : QString());
    }
}

void CVRToolWidget::setShowType(int nMount, int nShape)
{
    m_nMount = nMount;
    m_nShape = nShape;
    int first = 0;
    int last = -1;
    if (m_nLenType == 0) {
        hide();
        return;
    }
    if (TwoRows(m_nLenType)) {
        if (m_btnCeiling && m_btnWall) {
            m_btnCeiling->setChecked(nMount == 0);
            m_btnWall->setChecked(nMount == 1);
        }
        last = kLastTwoRowId;
    } else if (OneRow(m_nLenType)) {
        first = kFirstOneRowId;
        last = kLastId;
    }
    for (int id = first; id <= last; ++id) {
        if (QAbstractButton* button = m_btnGroup->button(id))
            button->setChecked(false);
    }
    // The group is exclusive by default, so checking the new button also releases the old one. A
    // pair that has no button checks nothing.
    if (last >= first) {
        if (QAbstractButton* button = m_btnGroup->button(nMount * kShapeCount + nShape))
            button->setChecked(true);
    }
}

// Size type 1 gives buttons of 10 pixels, any other gives 20. The stored type starts at -1, so a
// first call with 0 or 1 takes effect.
void CVRToolWidget::changedBtnSize(int nSizeType)
{
    if (nSizeType == m_nSizeType)
        return;
    m_nSizeType = nSizeType;
    const int side = nSizeType == 1 ? 10 : 20;
    for (QToolButton* button : {m_btnCeiling, m_btnWall}) {
        if (button)
            button->setFixedSize(side, side);
    }
    for (int id = 0; id <= kLastId; ++id) {
        if (QAbstractButton* button = m_btnGroup->button(id))
            button->setFixedSize(side, side);
    }
}

int CVRToolWidget::layoutType() const
{
    if (TwoRows(m_nLenType))
        return 1;
    if (OneRow(m_nLenType))
        return 2;
    return 0;
}

// Splits the id back into its pair: 16 gives mount 1 and shape 5. A negative id is no packed pair
// and is ignored.
void CVRToolWidget::onBtnClicked(int id)
{
    if (id < 0)
        return;
    setShowType(id / kShapeCount, id % kShapeCount);
    emit sig_setVRMountAndShapeType(id / kShapeCount, id % kShapeCount);
}

void CVRToolWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 200));
}
