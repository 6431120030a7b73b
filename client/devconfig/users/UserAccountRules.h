#pragma once

#include <QString>
#include <QStringList>

class QStandardItemModel;
class QTableView;
class QWidget;

// Right keys as the device names them and, index for index, the label shown for each.
struct STR_RIGHT_LANGUAGE
{
    QStringList strRightList;
    QStringList strRight_tr_List;
};

// Every right key this program has a label for, labelled in the page's translation context.
STR_RIGHT_LANGUAGE rightLanguageTable();
// Index of the first key equal to the given one, -1 when the table lacks it.
int getNumByRightLanguage(const STR_RIGHT_LANGUAGE& table, const QString& key);

// The device's account and group name rule: not blank, no leading '&', none of . [ ] % " and '\'.
bool isTrueName(const QString& name);
// Names and passwords must fit their 32-byte fields whole: a cut one would be another account's.
bool fitsAccountField(const QString& text);

// Keys of fixed 32-byte fields, up to the count (clamped to the capacity).
QStringList rightKeys(const char (*fields)[32], int capacity, int count);
template <int N> QStringList rightKeys(const char (&fields)[N][32], int count)
{
    return rightKeys(fields, N, count);
}
// Writes the keys into fixed fields; the number written.
int writeRightKeys(char (*fields)[32], int capacity, const QStringList& keys);

// The rights list of the account dialogs: "No." with the row's box, then the right's label.
void setUpRightsTable(QTableView* view, QStandardItemModel* model);
void fillRightRows(QStandardItemModel* model, const QStringList& keys, const STR_RIGHT_LANGUAGE& table);
void checkRightRows(QStandardItemModel* model, bool checked);
// Ticks exactly the rows whose key is one of the given ones.
void checkRightRows(QStandardItemModel* model, const QStringList& ticked);
QStringList checkedRightKeys(const QStandardItemModel* model);
