#pragma once

#include "kit/CBoxDialog.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;
struct tagOlvar_UserManageInfo;

// What the device account dialogs share: the box frame, a form of labelled rows, their own copy of the
// page's account record, the send and the report of the device's answer.
class CAccountDialog : public CBoxDialog
{
    Q_OBJECT
public:
    ~CAccountDialog() override;

protected:
    CAccountDialog(QWidget* parent, const char* className, const QSize& size);

    QLabel* addLabel(const char* name, const QString& text, int row);
    QLineEdit* addLineEdit(const char* name, int maxLength, int row, bool password = false);
    QComboBox* addComboBox(const char* name, int row);
    QCheckBox* addCheckBox(const char* name, const QString& text, int row);
    QTableView* addRightsTable(QStandardItemModel* model, int row);
    // The dialog's two buttons below the form; OK sends, Cancel closes.
    void addButtons(const QString& okText, QToolButton** ok, QToolButton** cancel);

    // The record's groups into the box, signals held; the first group named `selected` is current,
    // else the first group.
    void fillGroups(QComboBox* box, const QString& selected) const;
    // Keeps the operation's target and a copy of the page's record; false without a record.
    bool takeRecord(long device, int channel, int type, const tagOlvar_UserManageInfo* info);
    void send(int type, void* record, int size);
    // Success closes the dialog; a failure keeps the input for another try.
    void report(int result, const QString& success, const QString& failure);

    long _lDeviceID = -1;
    int _nChannel = -1;
    int _nConfigType = -1;
    std::unique_ptr<tagOlvar_UserManageInfo> _userManagerInfo;

private:
    QGridLayout* m_form;
};
