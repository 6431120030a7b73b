/*
 * Lets the user set brightness, contrast, saturation and hue with four sliders and reports them
 * together through colorChanged. A moved slider updates its number label and calls its slot, which
 * passes the four values to report. The flag m_bSend decides whether report sends them: it is off
 * while code sets the sliders, so only changes by the user go out that way. Signals and setters
 * share the order brightness, contrast, saturation, hue, while the rows on screen are ordered
 * differently.
 */
#include "CColorControlWidget.h"

#include "kit/CStyleManager.h"
#include "kit/CTitleBar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMinValue = 1;
constexpr int kMaxValue = 128;
constexpr int kNeutral = 64;
} // namespace

CColorControlWidget::CColorControlWidget(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ColorControlWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    m_title = new CDialogTitle(this);
    m_title->setSimpleEnable(true);
    m_title->setTextColor(CStyleManager::color(Color_TitleTextColor));
    m_title->initUI(CStyleManager::styleDir());
    m_title->maxNormalButton()->hide();
    m_title->setFixedHeight(20);
    m_title->setTitle(tr("Video Color"));
    layout->addWidget(m_title);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("CColorControl"));
    m_panel->resize(249, 117);
    layout->addWidget(m_panel);
    auto* grid = new QGridLayout(m_panel);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(10, 6, 6, 6);
    // The chroma members hold the brightness row, despite their name.
    m_chromaSlider = addRow(0, tr("Brightness"), m_chromaValue);
    m_hueSlider = addRow(1, tr("Hue"), m_hueValue);
    m_contrastSlider = addRow(2, tr("Contrast"), m_contrastValue);
    m_saturationSlider = addRow(3, tr("Saturation"), m_saturationValue);
    auto* buttons = new QHBoxLayout;
    m_btnDefalut = new QToolButton(m_panel);
    m_btnDefalut->setText(tr("Reset"));
    m_btnSetDefalut = new QToolButton(m_panel);
    m_btnSetDefalut->setText(tr("Set Default"));
    m_btnSetDefalut->setMinimumSize(85, 21);
    buttons->addStretch();
    buttons->addWidget(m_btnDefalut);
    buttons->addWidget(m_btnSetDefalut);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 4);

    m_chromaValue->setFixedWidth(25);
    m_btnDefalut->setFixedSize(70, 21);
    // Pairs each slider with its label and slot, so the loop below wires the four rows alike.
    const struct
    {
        QSlider* slider;
        QLabel* value;
        void (CColorControlWidget::*slot)(int);
    } wires[] = {{m_chromaSlider, m_chromaValue, &CColorControlWidget::onBrightnessChanged},
                 {m_hueSlider, m_hueValue, &CColorControlWidget::onHueChanged},
                 {m_contrastSlider, m_contrastValue, &CColorControlWidget::onContrastChanged},
                 {m_saturationSlider, m_saturationValue, &CColorControlWidget::onSaturationChanged}};
    for (const auto& w : wires) {
        // The label is connected apart from the slot, so it follows the slider even while
        // reporting is off.
        connect(w.slider, &QSlider::valueChanged, w.value, qOverload<int>(&QLabel::setNum));
        connect(w.slider, &QSlider::valueChanged, this, w.slot);
    }
    m_btnDefalut->setObjectName(QStringLiteral("ColorToolButton"));
    m_btnSetDefalut->setObjectName(QStringLiteral("ColorToolButton"));
    connect(m_btnDefalut, &QToolButton::clicked, this, &CColorControlWidget::onDefault);
    connect(m_btnSetDefalut, &QToolButton::clicked, this, &CColorControlWidget::onSetDefault);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    adjustSize();
    m_btnSetDefalut->hide();
    // Reporting starts once the sliders have their first values and the wiring is done.
    m_bSend = true;
}

// Builds one row of the grid and returns its slider; the label is handed back through the
// reference parameter. The grid must already be installed on m_panel, since it is fetched from
// there.
QSlider* CColorControlWidget::addRow(int row, const QString& caption, QLabel*& value)
{
    auto* grid = static_cast<QGridLayout*>(m_panel->layout());
    auto* label = new QLabel(caption, m_panel);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* slider = new QSlider(Qt::Horizontal, m_panel);
    slider->setRange(kMinValue, kMaxValue);
    // Starts where the value label says, and nothing is reported before the wiring exists.
    slider->setValue(kNeutral);
    value = new QLabel(QString::number(kNeutral), m_panel);
    grid->addWidget(label, row, 0);
    grid->addWidget(slider, row, 1, 1, 2);
    grid->addWidget(value, row, 3);
    return slider;
}

// Shows given values without echoing them as a user change. QSlider holds them within its range,
// so 0 becomes 1 and 200 becomes 128.
void CColorControlWidget::setCurrentColor(int brightness, int contrast, int saturation, int hue)
{
    m_bSend = false;
    m_chromaSlider->setValue(brightness);
    m_contrastSlider->setValue(contrast);
    m_saturationSlider->setValue(saturation);
    m_hueSlider->setValue(hue);
    m_bSend = true;
}

void CColorControlWidget::report(int brightness, int contrast, int saturation, int hue)
{
    if (m_bSend)
        emit colorChanged(brightness, contrast, saturation, hue);
}

// Like the three slots below, passes on the new value of its own slider and reads the others from
// theirs.
void CColorControlWidget::onBrightnessChanged(int value)
{
    report(value, m_contrastSlider->value(), m_saturationSlider->value(), m_hueSlider->value());
}

void CColorControlWidget::onContrastChanged(int value)
{
    report(m_chromaSlider->value(), value, m_saturationSlider->value(), m_hueSlider->value());
}

void CColorControlWidget::onSaturationChanged(int value)
{
    report(m_chromaSlider->value(), m_contrastSlider->value(), value, m_hueSlider->value());
}

void CColorControlWidget::onHueChanged(int value)
{
    report(m_chromaSlider->value(), m_contrastSlider->value(), m_saturationSlider->value(), value);
}

// Returns the sliders to the middle and reports once. With the flag left on, each slider that
// moved would send its own report with some values still old: moving two of them would give two
// extra signals.
void CColorControlWidget::onDefault()
{
    m_bSend = false;
    for (QSlider* s : {m_chromaSlider, m_contrastSlider, m_saturationSlider, m_hueSlider})
        s->setValue(kNeutral);
    // Emitted directly, because report would hold it back while the flag is off. It also goes out
    // when the sliders were already at the middle.
    emit colorChanged(kNeutral, kNeutral, kNeutral, kNeutral);
    emit defaultColor();
    m_bSend = true;
}

// Hands the present values on to be kept as the default, without moving a slider.
void CColorControlWidget::onSetDefault()
{
    m_bSend = false;
    emit colorDefault(m_chromaSlider->value(), m_contrastSlider->value(), m_saturationSlider->value(),
                      m_hueSlider->value());
    m_bSend = true;
}

void CColorControlWidget::keyPressEvent(QKeyEvent* event)
{
    // A panel window has no dialog to close it: Escape hides it as its title bar's close does.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // Other keys keep their usual handling.
    QFrame::keyPressEvent(event);
}
