#pragma once

#include "kit/CDrawerBox.h"

#include <QMap>
#include <QScrollArea>

class CAlarmChnlDefinedUint;
class CAlarmLinkPanel;

// The arming drawer; it also moves the one linkage editor below the channel pressed last.
class CAlarmDefineDrawer : public CDrawerBox
{
    Q_OBJECT
public:
    CAlarmDefineDrawer(CAlarmLinkPanel* linkPanel, QWidget* parent);

    using CDrawerBox::setCurrentItem;

public slots:
    void setCurrentItem(CDrawerBoxItem* item) override;

private:
    CAlarmLinkPanel* m_linkPanel;
};

// The arming area: one drawer item per video channel and alarm input of the chosen device.
class CAlarmDefinedPanel : public QScrollArea
{
    Q_OBJECT
public:
    explicit CAlarmDefinedPanel(QWidget* parent = nullptr);
    ~CAlarmDefinedPanel() override;

    void setDevice(int device);
    void addChannelDefined(int channelType, int channel);
    void clear();
    // Sends every channel's record; false when the engine stored any of them not.
    bool SaveConfig();

    CAlarmDefineDrawer* drawer() const { return m_drawerBox; }
    CAlarmLinkPanel* linkPanel() const { return m_linkPanel; }
    QMap<QString, CAlarmChnlDefinedUint*> units() const { return m_unitMap; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CAlarmDefineDrawer* m_drawerBox;
    CAlarmLinkPanel* m_linkPanel;
    QMap<QString, CAlarmChnlDefinedUint*> m_unitMap;
    int m_nDeviceID = -1;
};
