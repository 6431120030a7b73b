/*
 * Holds the rules and helpers shared by the account dialogs: the table of right keys with their
 * labels, the checks on names and lengths, the conversion between fixed fields and key lists, and
 * the rights table itself. In that table column 0 holds the box and column 1 the label, with the
 * key stored behind the label. fillRightRows must build the rows before checkRightRows or
 * checkedRightKeys works on them, since those two use both cells without a null check.
 */
#include "devconfig/users/UserAccountRules.h"

#include <FixedText.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstring>

namespace {
// Size in bytes of a name, password or right key field.
constexpr int kField = 32;
// Role under which the label cell keeps its key, so that ticking and reading back do not depend on
// the translated text.
constexpr int kKeyRole = Qt::UserRole;

const char* const kKeysBefore[] = {"Account",        "AlarmConfig",    "AlarmIO",      "AutoMaintain",
                                   "Backup",         "ChannelTitle",   "CommConfig",   "CtrlPanel",
                                   "DefaultConfig",  "DelLog",         "EncodeConfig", "GeneralConfig",
                                   "ModifyLanguage", "ModifyVideoMode"};
const char* const kKeysBetween[] = {"NetConfig", "OutputConfig", "PTZControl", "PtzConfig",
                                    "QueryLog",  "TourConfig",   "Record",     "RecordConfig"};
const char* const kKeysAfter[] = {"ShutDown",    "StorageManager", "SysInfo",        "SysUpgrade",
                                  "Talk_01",     "VideoConfig",    "IPCCamera",      "DigitalManager",
                                  "ColorConfig", "TVadjustConfig", "AlarmOutConfig", "Monitor",
                                  "Replay",      "ImExport"};
constexpr int kNumberedKeys = 32;

QStandardItem* Centred(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(false);
    return item;
}
} // namespace

STR_RIGHT_LANGUAGE rightLanguageTable()
{
    QStringList keys;
    // Takes each array by reference, so its length is known to the loop and lists of different
    // sizes can be added.
    auto add = [&keys](const auto& list) {
        for (const char* key : list)
            keys << QLatin1String(key);
    };
    auto numbered = [&keys](const char* prefix) {
        // Pads the number to two digits: 1 gives Monitor_01 and 32 gives Monitor_32. The plain
        // keys Monitor and Replay are separate entries.
        for (int i = 1; i <= kNumberedKeys; ++i)
            keys << QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(i, 2, 10, QLatin1Char('0'));
    };
    add(kKeysBefore);
    numbered("Monitor");
    add(kKeysBetween);
    numbered("Replay");
    add(kKeysAfter);
    STR_RIGHT_LANGUAGE table;
    for (const QString& key : keys) {
        table.strRightList << key;
        // Both lists grow in the same step, which keeps key and label at one index. A key without
        // a translation is returned unchanged as its own label.
        table.strRight_tr_List << QCoreApplication::translate("CUserManagerConfig", key.toUtf8().constData());
    }
    return table;
}

int getNumByRightLanguage(const STR_RIGHT_LANGUAGE& table, const QString& key)
{
    return static_cast<int>(table.strRightList.indexOf(key));
}

bool isTrueName(const QString& name)
{
    // Judged on a trimmed copy, so a name of spaces counts as empty and a '&' after leading spaces
    // is still refused.
    const QByteArray bytes = name.trimmed().toUtf8();
    if (bytes.isEmpty() || bytes.startsWith('&'))
        return false;
    // strchr also finds the closing zero of the set, so a zero byte is ruled out separately. The
    // bytes of a multi-byte UTF-8 character cannot match, as the whole set is ASCII.
    return std::none_of(bytes.cbegin(), bytes.cend(), [](char c) { return std::strchr(".[]%\"\\", c) && c; });
}

bool fitsAccountField(const QString& text)
{
    // Measured in UTF-8 bytes, not characters: 16 letters of two bytes each already make 32.
    return FitsFixedText(kField, text.toUtf8());
}

QStringList rightKeys(const char (*fields)[32], int capacity, int count)
{
    QStringList keys;
    // A count of -1 reads nothing, and one above the capacity stops at the capacity.
    const int n = std::clamp(count, 0, capacity);
    for (int i = 0; i < n; ++i)
        keys << ReadFixedText(fields[i], kField);
    return keys;
}

int writeRightKeys(char (*fields)[32], int capacity, const QStringList& keys)
{
    // Keys beyond the capacity are dropped. Fields after the last written one are not cleared, so
    // the caller should pass a blank array.
    const int n = std::min(static_cast<int>(keys.size()), capacity);
    for (int i = 0; i < n; ++i)
        CopyFixedText(fields[i], kField, keys[i].toUtf8());
    return n;
}

void setUpRightsTable(QTableView* view, QStandardItemModel* model)
{
    model->setHorizontalHeaderLabels({QCoreApplication::translate("CUserManagerConfig", "No."),
                                      QCoreApplication::translate("CUserManagerConfig", "Authority")});
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    view->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
}

void fillRightRows(QStandardItemModel* model, const QStringList& keys, const STR_RIGHT_LANGUAGE& table)
{
    model->removeRows(0, model->rowCount());
    for (int row = 0; row < keys.size(); ++row) {
        QStandardItem* number = Centred(QString::number(row + 1));
        number->setCheckable(true);
        number->setCheckState(Qt::Unchecked);
        const int index = getNumByRightLanguage(table, keys[row]);
        // A key the table does not know is shown as it is. The label list is checked by its own
        // size, as nothing in the type forces both lists to be equally long.
        QStandardItem* label = Centred(
            index >= 0 && index < table.strRight_tr_List.size() ? table.strRight_tr_List[index] : keys[row]);
        label->setData(keys[row], kKeyRole);
        model->appendRow({number, label});
    }
}

void checkRightRows(QStandardItemModel* model, bool checked)
{
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void checkRightRows(QStandardItemModel* model, const QStringList& ticked)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        // Compares the stored key, not the label. Rows whose key is not given are unticked, so
        // earlier ticks do not survive.
        const bool on = ticked.contains(model->item(row, 1)->data(kKeyRole).toString());
        model->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList checkedRightKeys(const QStandardItemModel* model)
{
    // The keys come back in row order, which is also the order they are sent in.
    QStringList keys;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row, 0)->checkState() == Qt::Checked)
            keys << model->item(row, 1)->data(kKeyRole).toString();
    }
    return keys;
}
