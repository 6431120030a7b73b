/*
 * Rows go through Qt's pattern filter unless the hide-all flag is set, which rejects them before
 * the pattern is looked at; changing the flag filters again at once.
 */
#include "CMyFilterProxyModel.h"

CMyFilterProxyModel::CMyFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void CMyFilterProxyModel::setAllHide(bool bAllHide)
{
    m_bAllHide = bAllHide;
    invalidateFilter();
}

bool CMyFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_bAllHide)
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

CMyModeProxyModel::CMyModeProxyModel(FilterMode mode, QObject* parent)
    : CMyFilterProxyModel(parent), m_nMode(mode)
{}
