#pragma once

#include "kit/CBoxDialog.h"

class QComboBox;
class QLineEdit;
class QToolButton;

// Edits one cruise of a PTZ camera: adds a preset with its stay time, removes one, or clears the
// cruise. It only reports the requests; the live view page sends them to the camera.
class CPointTourDialog : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CPointTourDialog(QWidget* parent);

    void initDlg(int cruise);

    QLineEdit* cruiseEdit() const { return m_leCruise; }
    QComboBox* presetBox() const { return m_cmbPreset; }
    QLineEdit* stayTimeEdit() const { return m_leStayTime; }
    QToolButton* addButton() const { return m_btnAdd; }
    QToolButton* removeButton() const { return m_btnRemove; }
    QToolButton* clearButton() const { return m_btnClear; }
    QToolButton* closeButton() const { return m_btnClose; }

signals:
    void cruiseControl(int command, int cruise, int preset, int stayTime);

public slots:
    void onAddPreset();
    void onRemovePreset();
    void onClearPreset();
    void onBtnClose();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_leCruise;
    QComboBox* m_cmbPreset;
    QLineEdit* m_leStayTime;
    QToolButton* m_btnAdd;
    QToolButton* m_btnRemove;
    QToolButton* m_btnClear;
    QToolButton* m_btnClose;
};
