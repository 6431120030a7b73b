/*
 * Builds label and edit pairs in columns 0 and 1 of a grid, and from them the three address rows,
 * whose edits come back as plain pointers for setTexts to fill.
 */
#include "kit/AddressFields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

QLineEdit* AddFieldRow(QGridLayout* grid, int row, const QString& label, const char* objectName,
                       const FieldRowSize& size)
{
    // The form owns both widgets, so the returned pointer must not be used after the form is gone.
    QWidget* form = grid->parentWidget();
    auto* text = new QLabel(label, form);
    auto* edit = new QLineEdit(form);
    edit->setObjectName(QLatin1String(objectName));
    if (size.fixed) {
        text->setFixedSize(size.label);
        edit->setFixedSize(size.edit);
    } else {
        text->setMinimumSize(size.label);
        edit->setMinimumSize(size.edit);
    }
    grid->addWidget(text, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

void AddressFields::setTexts(const QString& addressText, const QString& maskText,
                             const QString& gatewayText) const
{
    address->setText(addressText);
    mask->setText(maskText);
    gateway->setText(gatewayText);
}

AddressFields AddAddressFields(QGridLayout* grid, const AddressLabels& labels, const FieldRowSize& size)
{
    // Braces evaluate left to right: edits are created, and by default tabbed through, in row
    // order.
    return {AddFieldRow(grid, 0, labels.address, "lineEditIPAddress", size),
            AddFieldRow(grid, 1, labels.mask, "lineEditNetMask", size),
            AddFieldRow(grid, 2, labels.gateway, "lineEditDefaultGateWay", size)};
}
