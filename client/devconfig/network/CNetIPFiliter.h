#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

class QStandardItemModel;
class QTableView;

// The access filter: on or off, and the banned and trusted lists of up to 64 addresses each, one shown
// at a time, edited by adding an address and deleting checked rows; both lists are saved together.
class CNetIPFiliter : public CConfigPage<DeviceConfig_NetIPFiliter, CNetPage>
{
    Q_OBJECT
public:
    explicit CNetIPFiliter(QWidget* parent);

    // Whether the address is one of this computer's own, by its host name.
    static bool isOwnAddress(const Olvar_IPAddress& address);

public slots:
    void onCurrentChangedIndexRestrictType(int index);
    void onAddIPAddress();
    void onDeleteIPAddress();

protected:
    void loaded() override;

private:
    Olvar_IPAddress* shownList() const;
    void appendRow(const Olvar_IPAddress& address);
    void storeShownList();

    QComboBox* comboBoxRestrictType;
    QLineEdit* lineEditIPAddress;
    QStandardItemModel* m_netIPFiliterModel;
    QTableView* tableViewIPAddressList;
};
