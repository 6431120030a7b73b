#pragma once

#include "devconfig/CConfigPage.h"

#include <QSet>

class CButtonPanel;
class QLabel;

// The first widget of the configuration window: one button per page in four groups, shown by the bound
// device's capabilities, type and counts and the bound channel. It is the one writer of what its window
// is bound to and holds the capability record every page reads.
class CDeviceConfigPanel : public CConfigPage<DeviceConfig_SystemFunction>
{
    Q_OBJECT
public:
    explicit CDeviceConfigPanel(QWidget* parent);

    // The name the panel gives the page of that id; empty for one it does not offer.
    static QString pageName(int id);
    // The buttons of the pages the window has, in the panel's order; the others stay hidden.
    void addButtons(const QList<int>& pages);
    int appendButton(int group, const QString& text, const QString& tip, const QIcon& icon, int id,
                     const QString& name);
    CButtonPanel* group(int group) const;
    // Whether the bound device and channel allow the page; its button shows when the window has it.
    bool allows(int id) const { return m_allowed.contains(id); }
    const tagOlvar_SystemFunction& capabilities() const { return record(); }
    // What the panel says instead of its buttons: with nothing bound, and for an ONVIF device.
    static QString pickHint();
    static QString onvifHint();

signals:
    void functionSelected(int id);

public slots:
    void onBindDeviceChannel(long device, int channel);
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onUpdateDeviceUpgradeProgress(long device, long progress, int type, int percent, int state,
                                       int error);

private:
    void setGroupsEnabled(bool enabled);
    void showGroups(bool shown);
    void offer(int id, bool allowed);

    QLabel* m_hint;
    CButtonPanel* _panelGeneral;
    CButtonPanel* _panelAlarm;
    CButtonPanel* _panelStorage;
    CButtonPanel* _panelSystemTools;
    long m_lCurDeviceID = 0;
    QSet<int> m_pages;
    QSet<int> m_allowed;
};
