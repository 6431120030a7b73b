/*
 * Keeps a banned and a trusted address list in the record and shows one of them at a time in a
 * table. The combo box decides which: shownList() reads it, a change refills the table, and adding
 * or deleting a row writes the whole table back with storeShownList(). The lists therefore change
 * in the record at once, without the field table, and the rows must belong to the list the combo
 * box names.
 */
#include "devconfig/network/CNetIPFiliter.h"

#include "kit/DeviceFields.h"
#include "kit/FancyMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QHostAddress>
#include <QHostInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {
// Both lists are indexed up to this, so it must not exceed the length of BannedList or TrustList.
constexpr int kListSize = 64;
constexpr int kBanned = 0;

bool IsEmpty(const Olvar_IPAddress& a)
{
    return a.l == 0;
}
} // namespace

CNetIPFiliter::CNetIPFiliter(QWidget* parent)
    : CConfigPage(parent, "CNetIPFiliter"), m_netIPFiliterModel(new QStandardItemModel(0, 2, this))
{
    QCheckBox* enable = addEnable("checkBoxEnableIPFiliter");
    comboBoxRestrictType =
        addCombo("comboBoxRestrictType", tr("Restrict Type"), {tr("Black list"), tr("White list")});
    // Add checks this field, not the save: it is no part of the record.
    lineEditIPAddress = addEdit("lineEditIPAddress", tr("IP"));
    auto* add = new QToolButton(this);
    add->setText(tr("Add"));
    auto* remove = new QToolButton(this);
    remove->setText(tr("Delete"));
    for (QToolButton* b : {add, remove})
        b->setObjectName(QStringLiteral("NormalFunctionToolButton"));
    addBeside(add);
    addBeside(remove, 3);
    m_netIPFiliterModel->setHorizontalHeaderLabels({tr("No."), tr("IP")});
    tableViewIPAddressList = new QTableView(this);
    tableViewIPAddressList->setObjectName(QStringLiteral("tableViewIPAddressList"));
    tableViewIPAddressList->setModel(m_netIPFiliterModel);
    tableViewIPAddressList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableViewIPAddressList->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewIPAddressList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewIPAddressList->horizontalHeader()->setStretchLastSection(true);
    tableViewIPAddressList->horizontalHeader()->setSortIndicatorShown(true);
    tableViewIPAddressList->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    tableViewIPAddressList->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    tableViewIPAddressList->setMinimumHeight(220);
    addWidgetRow(tableViewIPAddressList);
    follow({comboBoxRestrictType, lineEditIPAddress, add, remove, tableViewIPAddressList});
    // Enable is the only control bound here; the choice of list is not stored through the table.
    m_fields.add(enable, record().Enable);
    connect(add, &QToolButton::clicked, this, &CNetIPFiliter::onAddIPAddress);
    connect(remove, &QToolButton::clicked, this, &CNetIPFiliter::onDeleteIPAddress);
    connect(comboBoxRestrictType, &QComboBox::currentIndexChanged, this,
            &CNetIPFiliter::onCurrentChangedIndexRestrictType);
}

// Index 0 gives BannedList and any other TrustList. The pointer leads into the record, so writing
// through it changes the record.
Olvar_IPAddress* CNetIPFiliter::shownList() const
{
    return comboBoxRestrictType->currentIndex() == kBanned ? record().BannedList : record().TrustList;
}

void CNetIPFiliter::loaded()
{
    // Unsaved edits of both lists are dropped; the banned list shows first.
    const QSignalBlocker block(comboBoxRestrictType);
    // With the signal blocked and the slot called by hand, the table is refilled exactly once,
    // even when the index was 0 already and no signal would come.
    comboBoxRestrictType->setCurrentIndex(kBanned);
    onCurrentChangedIndexRestrictType(kBanned);
}

// onDeleteIPAddress() reads the check mark in column 0 and storeShownList() the text in column 1,
// so this order matters. The model takes ownership of the items.
void CNetIPFiliter::appendRow(const Olvar_IPAddress& address)
{
    auto* check = new QStandardItem;
    check->setCheckable(true);
    auto* text = new QStandardItem(Ipv4Text(address));
    for (QStandardItem* item : {check, text})
        item->setTextAlignment(Qt::AlignCenter);
    m_netIPFiliterModel->appendRow({check, text});
}

void CNetIPFiliter::onCurrentChangedIndexRestrictType(int index)
{
    // Cleared before the index test, so with nothing selected the table ends up empty.
    m_netIPFiliterModel->removeRows(0, m_netIPFiliterModel->rowCount());
    if (index < 0)
        return;
    const Olvar_IPAddress* list = shownList();
    for (int i = 0; i < kListSize; ++i) {
        if (!IsEmpty(list[i]))
            appendRow(list[i]);
    }
}

void CNetIPFiliter::storeShownList()
{
    Olvar_IPAddress* list = shownList();
    for (int k = 0; k < kListSize; ++k) {
        // Slots past the last row get this zero value: with three rows cut to two, slot 2 is
        // cleared, and the used slots stay without gaps.
        Olvar_IPAddress a{};
        if (k < m_netIPFiliterModel->rowCount())
            ParseIpv4(m_netIPFiliterModel->item(k, 1)->text(), a);
        list[k] = a;
    }
}

bool CNetIPFiliter::isOwnAddress(const Olvar_IPAddress& address)
{
    const QHostAddress wanted(Ipv4Text(address));
    // Looks up the machine this program runs on and blocks until the lookup ends. A failed one
    // returns no addresses and so no match.
    const QHostInfo host = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& own : host.addresses()) {
        if (own.protocol() == QAbstractSocket::IPv4Protocol && own == wanted)
            return true;
    }
    return false;
}

void CNetIPFiliter::onAddIPAddress()
{
    Olvar_IPAddress address{};
    if (!ParseIpv4(lineEditIPAddress->text(), address)) {
        CFieldRanges::refuse(lineEditIPAddress,
                             CFieldRanges::addressMessage(labelOf(lineEditIPAddress)->text()));
        return;
    }
    if (isOwnAddress(address)) {
        FancyMessageBox::showMessage(tr("This is the device's own IP address"));
        return;
    }
    // Both lists are searched whichever is shown, so an address already in one cannot be added to
    // the other; nothing is written until all checks have passed.
    for (int i = 0; i < kListSize; ++i) {
        if (record().BannedList[i].l == address.l) {
            FancyMessageBox::showMessage(tr("The IP is already in the banned list"));
            return;
        }
        if (record().TrustList[i].l == address.l) {
            FancyMessageBox::showMessage(tr("The IP is already in the trusted list"));
            return;
        }
    }
    appendRow(address);
    storeShownList();
}

void CNetIPFiliter::onDeleteIPAddress()
{
    QList<int> checked;
    for (int row = 0; row < m_netIPFiliterModel->rowCount(); ++row) {
        // Prepending puts the highest row first: with 1 and 3 checked, 3 goes before 1. Removing 1
        // first would move row 3 to 2.
        if (m_netIPFiliterModel->item(row, 0)->checkState() == Qt::Checked)
            checked.prepend(row);
    }
    if (checked.isEmpty()) {
        FancyMessageBox::showMessage(tr("Please select one item"));
        return;
    }
    for (int row : checked)
        m_netIPFiliterModel->removeRow(row);
    storeShownList();
}
