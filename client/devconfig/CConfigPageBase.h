#pragma once

#include "devconfig/ConfigWindow.h"
#include "kit/CFieldRanges.h"
#include "kit/CLoadingWidget.h"

#include <OlvarClient.h>
#include <OlvarConfigTypes.h>

#include <QHash>
#include <QVariant>

class QComboBox;
class QLineEdit;

// A page that reads and writes one configuration record: it asks the configuration window for its
// record each time it is shown, waits disabled until the answer, and hands the same buffer back to
// save it. A control the operator has not touched since the last load or save keeps the record's value.
class CConfigPageBase : public CLoadingWidget
{
    Q_OBJECT
public:
    explicit CConfigPageBase(QWidget* parent = nullptr);
    ~CConfigPageBase() override;

    // The device and channel the page shows, kept by its window.
    const DeviceConfigCommonInfo& bound() const { return BoundOf(this); }
    // A page outside a configuration window shows what this one is bound to.
    void setConfigWindow(IConfigWindow* window) { m_window = window; }
    IConfigWindow* handedWindow() const { return m_window; }

    // One byte per combo box item into a 128-byte channel mask; whether any is set.
    static bool getPower(char* mask, QComboBox* comboBox);

    int type() const { return _type; }
    // The name the window shows the page by, which its messages carry.
    void setPageName(const QString& name) { m_pageName = name; }

signals:
    void getConfig(int type, char* config, int size);
    void saveConfig(int type, char* config, int size);

public slots:
    virtual void onUpdateConfig(int type, long device, int channel, char* config, int ok);
    virtual void onSaveConfig();
    virtual void onNotifyUpdateResult(int type, int result);
    virtual void onNotifySavedResult(int type, int result);

protected:
    // The record buffer of the page's kind; CConfigPage sets it from the record type.
    void bindRecord(int type, int size);
    void showEvent(QShowEvent* event) override;

    // Every direct child follows `enable` except the one way back to the panel.
    void enableAllControlsBut(const QWidget* back, bool enable);
    // Whether the operator changed the control since the record was last shown or sent.
    bool isEdited(const QWidget* control) const;
    // The controls as they are now count as what the record holds; a page that refills its form from
    // another part of its record calls it, and so does every save.
    virtual void rememberLoadedValues();
    // A typed number of the field must lie within low..high when the page saves; `name` is its label.
    void addRange(QLineEdit* edit, int low, int high, const QString& name);
    // The field must hold an IPv4 address when the page saves, or with `hostLength` a host name too.
    void addAddressCheck(QLineEdit* edit, const QString& name, int hostLength = 0);
    // Every field the operator changed holds its kind of value; otherwise the first one out is
    // refused (marked, focused and named) and nothing may be sent.
    bool rangesHold() const;
    // The answer is for this page's kind and the bound device and channel.
    bool isMine(int type, long device, int channel) const;
    // The message, led by the kind's name or else the page's.
    QString named(const QString& kind, const QString& text) const;

    int _type = 0;
    char* _pConfig = nullptr;
    int _nConfigSize = 0;

private:
    static QVariant valueOf(const QWidget* control);

    QString m_pageName;

    IConfigWindow* m_window = nullptr;
    QHash<const QWidget*, QVariant> m_loadedValues;
    CFieldRanges m_ranges;
};

// Swaps a 32-bit address between host and network byte order.
int Local2Net(int value);

// The kind's name in load and save messages; empty for a kind without one.
QString ConfigLoadName(int type);
QString ConfigSaveName(int type);
