#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
struct tagOlvar_ChannelNameConfigAll;

// The names of all channels of a recorder, two channels to a row, edited at once on a copy.
class CChannelNameSet : public QDialog
{
    Q_OBJECT
public:
    explicit CChannelNameSet(QWidget* parent);
    ~CChannelNameSet() override;

    int setDataInfo(const tagOlvar_ChannelNameConfigAll* names, int all, int analog, int digital);
    int getDataInfo(tagOlvar_ChannelNameConfigAll* names) const;

public slots:
    void onChannelNameChanged(const QString& text);
    void onBtnOk();
    void onBtnCancel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void iniDlg();

    std::unique_ptr<tagOlvar_ChannelNameConfigAll> m_channelNameConfig;
    QList<QLineEdit*> m_lineEditChannelNameList;
    int m_nAllChannelNum = 0;
    int m_nAnalogChannelNum = 0;
    int m_nDigitalChannelNum = 0;
};
