/*
 * Lets the operator mark grid cells over a channel's picture and turns them into one 32-bit mask
 * per row. The caller sets size and masks with setAreaSelectInfo before showing the dialog;
 * showEvent copies them into the CMotionDetectArea grid, where the marking happens, and OK reads
 * the grid back into m_mRegion for getAreaSelectInfo. Cancel skips that step, so the masks stay as
 * they were set.
 */
#include "devconfig/alarm/CAreaSelect.h"

#include "devconfig/alarm/CMotionDetectArea.h"
#include "kit/CStyleManager.h"
#include "kit/DialogKeys.h"

#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace {
const QRect kGridArea(-10, 50, 711, 401);
} // namespace

CAreaSelect::CAreaSelect(QWidget* parent)
    : CBoxDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      _motionDetectArea(new CMotionDetectArea(this, kGridArea.width(), kGridArea.height()))
{
    setObjectName(QStringLiteral("BoxDialog_CAreaSelect"));
    setWindowTitle(tr("Area Selection Setting"));
    setFixedSize(710, 520);
    _motionDetectArea->move(kGridArea.topLeft());

    auto button = [this](const QString& text, const QRect& at) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setGeometry(at);
        return b;
    };
    QToolButton* selectAll = button(tr("Select All"), QRect(30, 460, 70, 25));
    auto* sample = new QLabel(this);
    sample->setObjectName(QStringLiteral("labelSelectColor"));
    sample->setGeometry(570, 460, 41, 20);
    const QColor colour = CStyleManager::color(Color_MotionDetectAreaBack);
    sample->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(%1,%2,%3);}")
                              .arg(colour.red())
                              .arg(colour.green())
                              .arg(colour.blue()));
    auto* caption = new QLabel(tr("Select"), this);
    caption->setGeometry(620, 460, 71, 21);
    QToolButton* ok = button(tr("OK"), QRect(237, 470, 101, 31));
    QToolButton* cancel = button(tr("Cancel"), QRect(377, 470, 101, 31));
    if (const QScreen* screen = this->screen())
        move((screen->geometry().width() - width()) / 2, (screen->geometry().height() - height()) / 2);

    connect(ok, &QToolButton::clicked, this, &CAreaSelect::onbtnOK);
    connect(cancel, &QToolButton::clicked, this, &CAreaSelect::onbtnCancel);
    AnswerKeys(this, ok, cancel);
    connect(selectAll, &QToolButton::clicked, this, &CAreaSelect::onSelectAll);
    for (QToolButton* b : {ok, cancel, selectAll})
        b->setObjectName(QStringLiteral("NormalControlButton"));
}

void CAreaSelect::setAreaSelectInfo(int rows, int columns, const uint32_t* masks)
{
    if (masks != nullptr) {
        SetRowCol(masks, rows, columns);
        return;
    }
    // The size is taken as given, unlike in SetRowCol; ShowInformation and onbtnOK stop at 32 rows
    // and columns themselves.
    m_nRow = rows;
    m_nCol = columns;
    std::memset(m_mRegion, 0, sizeof m_mRegion);
}

void CAreaSelect::SetRowCol(const uint32_t* masks, int rows, int columns)
{
    // Only the low 16 bits of the counts are used. A row count outside 1 to 32 leaves the earlier
    // size and region untouched.
    const int r = static_cast<int16_t>(rows);
    if (masks == nullptr || r < 1 || r > kMaskRows)
        return;
    std::memset(m_mRegion, 0, sizeof m_mRegion);
    // The caller's array must hold at least r words; with 18 rows, the words from index 18 on stay
    // zero from the memset.
    std::memcpy(m_mRegion, masks, sizeof(uint32_t) * static_cast<std::size_t>(r));
    m_nRow = r;
    // A row mask holds 32 columns; the grid offers no more than it can keep.
    m_nCol = std::min<int>(static_cast<int16_t>(columns), kMaskRows);
}

void CAreaSelect::getAreaSelectInfo(uint32_t* masks) const
{
    // All 32 words are copied whatever the row count, so the buffer must have room for 128 bytes.
    if (masks != nullptr)
        std::memcpy(masks, m_mRegion, sizeof m_mRegion);
}

void CAreaSelect::setBackImg(const QString& path)
{
    _motionDetectArea->SetBackImgFile(path);
}

void CAreaSelect::ShowInformation()
{
    _motionDetectArea->SetGridRowCol(m_nRow, m_nCol);
    for (int r = 0; r < m_nRow && r < kMaskRows; ++r) {
        // Bit c of a row's mask is column c: a mask of 5 marks columns 0 and 2.
        for (int c = 0; c < m_nCol && c < kMaskRows; ++c)
            _motionDetectArea->SetGridValue(r, c, (m_mRegion[r] >> c) & 1u);
    }
    _motionDetectArea->DrawGrid();
}

void CAreaSelect::showEvent(QShowEvent* event)
{
    CBoxDialog::showEvent(event);
    ShowInformation();
}

void CAreaSelect::onbtnOK()
{
    for (int r = 0; r < m_nRow && r < kMaskRows; ++r) {
        uint32_t mask = 0;
        for (int c = 0; c < m_nCol && c < kMaskRows; ++c) {
            // The unsigned 1 keeps the shift defined up to column 31; marked columns 0 and 3 give
            // 1 + 8 = 9.
            if (_motionDetectArea->GetGridValue(r, c) != 0)
                mask |= 1u << c;
        }
        m_mRegion[r] = mask;
    }
    accept();
}

void CAreaSelect::onbtnCancel()
{
    reject();
}

// Marks the grid only; the masks follow on OK, so Cancel still undoes it.
void CAreaSelect::onSelectAll()
{
    for (int r = 0; r < m_nRow; ++r) {
        for (int c = 0; c < m_nCol; ++c)
            _motionDetectArea->SetGridValue(r, c, 1);
    }
    _motionDetectArea->update();
}
