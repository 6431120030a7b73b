#pragma once

#include <QFrame>

#include <memory>

class CDialogTitle;
class CMonitorToolBar;
class CVideoWnd;
class QCheckBox;
class QDropEvent;
struct tagOlvar_DigitalChannelConfig;

// The output channels of one decoder as a grid of cells; a camera dropped on a digital channel's cell
// becomes that channel's one remote source on the decoder.
class CDecoderDisplayBox : public QFrame
{
    Q_OBJECT
public:
    explicit CDecoderDisplayBox(QWidget* parent);
    ~CDecoderDisplayBox() override;

    // False (with a message) when the decoder or its digital channels cannot be read.
    bool setDecoder(long device);
    void onDropEvent(void* cell, QDropEvent* event);
    void onSetDigiChlCfg(void* cell, long source, int channel);

    CVideoWnd* videoWnd() const { return m_videoWnd; }
    int cellCount() const { return m_nCurrentWndCount; }
    QString cellText(int index) const;

public slots:
    void changePageNo(int count);
    void onSyncWndMode(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void* cellOf(QObject* surface) const;

    CDialogTitle* m_titleBar;
    CVideoWnd* m_videoWnd;
    CMonitorToolBar* m_toolBar;
    QCheckBox* m_ckbSyncWndMode;
    int m_nCurrentWndCount = 1;
    long m_decId = 0;
    std::unique_ptr<tagOlvar_DigitalChannelConfig> m_cfg;
};
