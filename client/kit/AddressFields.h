#pragma once

#include <QSize>
#include <QString>

class QGridLayout;
class QLineEdit;

// The size of every row a form builds with AddFieldRow: fixed, or at least that size.
struct FieldRowSize
{
    QSize label;
    QSize edit;
    bool fixed;
};

// A label and a line edit named objectName in one row of the grid, on the grid's widget.
QLineEdit* AddFieldRow(QGridLayout* grid, int row, const QString& label, const char* objectName,
                       const FieldRowSize& size);

// The address, mask and gateway rows that open a device address form.
struct AddressFields
{
    QLineEdit* address;
    QLineEdit* mask;
    QLineEdit* gateway;

    void setTexts(const QString& addressText, const QString& maskText, const QString& gatewayText) const;
};

struct AddressLabels
{
    QString address;
    QString mask;
    QString gateway;
};

// Rows 0 to 2 of the grid, named lineEditIPAddress, lineEditNetMask and lineEditDefaultGateWay.
AddressFields AddAddressFields(QGridLayout* grid, const AddressLabels& labels, const FieldRowSize& size);
