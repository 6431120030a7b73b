#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

enum PlayBackControlBtnType
{
    PlayBackControlBtnType_OpenFile = 0,
    PlayBackControlBtnType_Slow,
    PlayBackControlBtnType_PlayOrPause,
    PlayBackControlBtnType_Fast,
    PlayBackControlBtnType_Stop,
    PlayBackControlBtnType_Num
};

// The bar under the playback page's slider: record view mode, sync play, the five controls and the
// window split. It turns clicks into signals and shows the pause, stop and speed state it is told.
class CPlaybackToolBtnPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CPlaybackToolBtnPanel(QWidget* parent);

    QToolButton* button(int id) const;
    QComboBox* modeBox() const { return m_comboboxMode; }
    QComboBox* splitBox() const { return comboboxWndMode; }
    QCheckBox* syncBox() const { return _checkSynPlay; }
    void setModeIndex(int index);

public slots:
    void onOpenFile();
    void onWndModeChanged(int index);
    void onPlayModeChanged(int index);
    void onSlowedSpeed(int speed);
    void onFastedSpeed(int speed);
    void onSetWndModeNum();
    void onPlayOrPauseState(bool paused);

signals:
    void playOrPause();
    void stop();
    void slow();
    void fast();
    void nextFrame();
    void preFrame();
    void emitPlayLocalFile(QString path);
    void emitChangeRecordPanelType(int type);
    void changeWindowMode(int count);
    void emitMaximizeWindow(bool);
    void changeSynPlayState(int state);
    void setCurWndMode(int index);
    void setCurrentIndex(int index);
    void emitChangedPausedStyle(bool paused);
    void emitChangedStopedStyle(bool enabled);

private:
    QToolButton* addButton(int id, const QString& tip);

    QButtonGroup* _controlBtnGroup;
    QCheckBox* _checkSynPlay;
    QLabel* _lableSpace;
    int m_nWndNum = 1;
    QComboBox* m_comboboxMode;
    QComboBox* comboboxWndMode;
};
