#pragma once

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QToolButton;

// The client's own alarm settings: per alarm type whether alarms are taken in and whether its sound
// plays. Reloaded from the settings store on every show, so edits not applied are dropped.
class CAlarmGlobalConfigWidget : public QWidget
{
    Q_OBJECT
public:
    // Rows in form order.
    enum Row
    {
        RowMotion,
        RowBlind,
        RowVideoLoss,
        RowIOAlarm,
        RowCount
    };

    explicit CAlarmGlobalConfigWidget(QWidget* parent = nullptr);

    QCheckBox* typeBox(int row) const { return m_rows[row].type; }
    QCheckBox* soundBox(int row) const { return m_rows[row].sound; }
    QLineEdit* soundFile(int row) const { return m_rows[row].file; }
    QToolButton* playButton(int row) const { return m_rows[row].play; }
    QCheckBox* alarmRecordBox() const { return m_alarmRecord; }
    QLineEdit* preRecordEdit() const { return m_preRecord; }
    QToolButton* applyButton() const { return m_apply; }

public slots:
    void onApply();
    void onPlaySound(int row);
    void onBrowseSound(int row);
    void onAlarmRecordStateChanged(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    static void showSoundFile(QLineEdit* field, const QString& path);
    struct Controls
    {
        QCheckBox* type = nullptr;
        QCheckBox* sound = nullptr;
        QLineEdit* file = nullptr;
        QToolButton* browse = nullptr;
        QToolButton* play = nullptr;
    };
    void load();

    std::array<Controls, RowCount> m_rows;
    QCheckBox* m_alarmRecord;
    QLineEdit* m_preRecord;
    QToolButton* m_apply;
};
