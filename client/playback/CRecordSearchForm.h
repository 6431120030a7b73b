#pragma once

#include <QWidget>

class CDeviceTreeWidget;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QToolButton;

// What the device and local record search panels share: the channel tree, the record type, the
// searched span with its checks, and the record view mode.
class CRecordSearchForm : public QWidget
{
    Q_OBJECT

public:
    CRecordSearchForm(int treeType, int treeColumns, int treeMinimumWidth, QWidget* parent);

    CDeviceTreeWidget* tree() const { return treeWidget; }
    QComboBox* typeBox() const { return _cmbRecordType; }
    QDateTimeEdit* beginEdit() const { return _dateTimeEditBegin; }
    QDateTimeEdit* endEdit() const { return _dateTimeEditEnd; }
    QToolButton* searchButton() const { return m_searchButton; }
    // Selects the entry of that record type, the first entry when none has it.
    void setCurrentRecordType(int type);
    int currentRecordType() const;

public slots:
    void onChangeRecordPannelType(int type);

protected:
    // Refuses a span that ends before it begins, or, in time mode, spans more than one day.
    bool checkSpan();

    CDeviceTreeWidget* treeWidget;
    QComboBox* _cmbRecordType;
    QDateTimeEdit* _dateTimeEditBegin;
    QDateTimeEdit* _dateTimeEditEnd;
    QToolButton* m_searchButton;
    int _recordPannelType = 0;
};
