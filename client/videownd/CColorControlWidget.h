#pragma once

#include <QFrame>

class CDialogTitle;
class QLabel;
class QSlider;
class QToolButton;

// The floating colour panel: brightness, contrast, saturation and hue of the active window, 1 to 128
// with 64 neutral. It reports what the operator moves and is told the values of a window that becomes
// active, without reporting those back.
class CColorControlWidget : public QFrame
{
    Q_OBJECT
public:
    explicit CColorControlWidget(QWidget* parent);

    void setCurrentColor(int brightness, int contrast, int saturation, int hue);

    QSlider* brightnessSlider() const { return m_chromaSlider; }
    QSlider* contrastSlider() const { return m_contrastSlider; }
    QSlider* saturationSlider() const { return m_saturationSlider; }
    QSlider* hueSlider() const { return m_hueSlider; }
    QLabel* brightnessValue() const { return m_chromaValue; }
    QToolButton* resetButton() const { return m_btnDefalut; }

signals:
    void colorChanged(int brightness, int contrast, int saturation, int hue);
    void defaultColor();
    void colorDefault(int brightness, int contrast, int saturation, int hue);

public slots:
    void onBrightnessChanged(int value);
    void onContrastChanged(int value);
    void onSaturationChanged(int value);
    void onHueChanged(int value);
    void onDefault();
    void onSetDefault();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSlider* addRow(int row, const QString& caption, QLabel*& value);
    void report(int brightness, int contrast, int saturation, int hue);

    CDialogTitle* m_title;
    QWidget* m_panel;
    bool m_bSend = false;
    QSlider* m_chromaSlider;
    QSlider* m_hueSlider;
    QSlider* m_contrastSlider;
    QSlider* m_saturationSlider;
    QLabel* m_chromaValue;
    QLabel* m_hueValue;
    QLabel* m_contrastValue;
    QLabel* m_saturationValue;
    QToolButton* m_btnDefalut;
    QToolButton* m_btnSetDefalut;
};
