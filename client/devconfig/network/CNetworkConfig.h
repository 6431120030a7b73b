#pragma once

#include <QWidget>

#include <array>

class CConfigPageBase;
class QTabWidget;

// The network section of the configuration window: one tab per network service the bound device
// reports, each page made the first time it is needed and kept, and the Apply, OK and Cancel of the
// visible tab. It relays the few answers that are not plain loads and saves to the page concerned.
class CNetworkConfig : public QWidget
{
    Q_OBJECT
public:
    explicit CNetworkConfig(QWidget* parent);

    QTabWidget* tabs() const { return _configTabView; }
    // The page of a configuration kind, null until it was first needed.
    CConfigPageBase* pageOfType(int type) const;

signals:
    void returnToMainPanel();
    void emitSearchWifiDevices(char*);
    void getSeviceWifiDevices(char*);
    void emitclearPhoneInfoNum(int, char*, int);
    void updateNetPMSClearPhoneInfoNum(int);
    void updateNetEmailTestResult(long, int, int);
    void updateDDNSStatus(long, int, int, char*, int);

public slots:
    void onOk();
    void onApply();
    void onCancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CConfigPageBase* makePage(std::size_t row);
    CConfigPageBase* currentPage() const;

    QTabWidget* _configTabView;
    // One per tab row, in the rows' order.
    std::array<CConfigPageBase*, 26> m_pages{};
};
