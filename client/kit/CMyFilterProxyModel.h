#pragma once

#include <QSortFilterProxyModel>

// The filter of a device tree view: the standard pattern filter on column 0, or nothing at all.
class CMyFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CMyFilterProxyModel(QObject* parent = nullptr);

    void setAllHide(bool bAllHide);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_bAllHide = false;
};

// A filter that keeps a mode and rejects every row.
class CMyModeProxyModel : public CMyFilterProxyModel
{
    Q_OBJECT
public:
    enum FilterMode
    {
        DeviceMode = 0,
        ChannelMode = 1,
        AlarmMode = 2,
        Normal = 3,
    };
    CMyModeProxyModel(FilterMode mode, QObject* parent = nullptr);

    FilterMode mode() const { return m_nMode; }

protected:
    bool filterAcceptsRow(int, const QModelIndex&) const override { return false; }

private:
    FilterMode m_nMode;
};
