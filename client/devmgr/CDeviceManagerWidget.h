/*
 * Declares the page that holds two tables, each with a standard item model among its members, plus
 * the dialogs, button groups and item delegates that act on their rows. User actions arrive
 * through the public slots, several of which take a row or device number rather than an object.
 * The inline getters return the page's own pointers, so a caller works on the live widget and not
 * on a copy.
 */
#pragma once

#include "kit/CDropWidget.h"

#include <QAbstractItemDelegate>

class CEmptyHint;
class CDeviceEditDlg;
class CItemDeviceNameDelegate;
class CItemModifyIPDelegate;
class CLoadingTableView;
class CModifyDeviceIP;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QStandardItemModel;

// The "Device Manage" page: devices the LAN search found on the left, added devices on the right, and
// the tools to add, edit, rename, group, re-address and remove them.
class CDeviceManagerWidget : public CDropWidget
{
    Q_OBJECT
public:
    explicit CDeviceManagerWidget(QWidget* parent);
    ~CDeviceManagerWidget() override;

    CLoadingTableView* searchedTable() const { return searchedDevices; }
    CLoadingTableView* addedTable() const { return ExistingDevices; }
    CDeviceEditDlg* editDialog() const { return m_devDlg; }
    CModifyDeviceIP* modifyIPDialog() const { return m_modifyDeviceIPDlg; }
    QPushButton* button(const QString& text) const;
    QCheckBox* autoModifyIPBox() const { return checkBoxAutoModIP; }
    // Returns null until the page has assigned the delegate, as the member starts out as nullptr;
    // modifyIPDialog() behaves the same way.
    CItemModifyIPDelegate* addressDelegate() const { return m_addressDelegate; }
    QButtonGroup* editButtons() const { return m_editBtnGroup; }
    QButtonGroup* modifyIPButtons() const { return m_modifIpBtnGroup; }

public slots:
    void onSearchDevice();
    void onIPV6Search();
    void onSearchDeviceEnded();
    void onAddSearchedDevice();
    void onAddManual();
    void onDeviceInfo(int device);
    void onModifyIP(int device);
    void onRemoveDevice();
    void onAddGroup();
    void onSelectAllSearchDevices(int state);
    void onSelectAllExistDevices(int state);
    // The parameters fit QAbstractItemModel::rowsInserted, where both ends are inclusive: first 3
    // and last 5 mean three new rows.
    void onDeviceRowAdded(const QModelIndex& parent, int first, int last);
    // The parameters fit QAbstractItemDelegate::closeEditor, which passes no model index, so the
    // row has to be found from the editor itself.
    void onCloseEditDeviceName(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    // Has the same parameter types and order as CItemModifyIPDelegate::ipSaved; keep both in step,
    // since swapped strings such as mask and gateway would still compile.
    void onIPSaved(int row, const QString& ip, int port, const QString& mask, const QString& gateway);
    void onEnableAutoModDeviceIP(int state);
    void onEnableSearchShowAddedDevices(int state);
    void onClickedExistingDevicesTable(const QModelIndex& index);
    void onClickedsearchedDevicesTable(const QModelIndex& index);
    void onRemoveDeviceGroupBtn(long device);

private:
    void buildForm();
    void setClickedTableRow(int device);
    void buildOperationCell(int row, int buttonSize, bool cloudUser);
    void restoreName(int device, const QString& name);
    static QString userSettingsFile();

    QGroupBox* groupBox;
    QGroupBox* groupBox_2;
    CEmptyHint* m_searchHint = nullptr;
    CEmptyHint* m_addedHint = nullptr;
    CLoadingTableView* searchedDevices;
    CLoadingTableView* ExistingDevices;
    QCheckBox* checkBoxShowAddedDevices;
    QCheckBox* checkBoxAutoModIP;
    QPushButton* ReSearchBtn;
    QPushButton* pushButtonipv6Search;
    QPushButton* RefreshBtn;
    QPushButton* AddManualBtn;
    QPushButton* AddGroupBtn;
    QPushButton* AddBtn;
    QPushButton* RemoveBtn;

    QStandardItemModel* m_searched;
    QStandardItemModel* m_added;
    QButtonGroup* m_editBtnGroup;
    QButtonGroup* m_modifIpBtnGroup;
    CDeviceEditDlg* m_devDlg;
    CModifyDeviceIP* m_modifyDeviceIPDlg = nullptr;
    CItemModifyIPDelegate* m_addressDelegate = nullptr;
    CItemDeviceNameDelegate* m_nameDelegate = nullptr;
};
