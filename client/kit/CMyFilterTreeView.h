#pragma once

#include <QTreeView>

class CMyFilterProxyModel;

// A tree view over any device tree model through its own filter; reports clicks on items and toggles
// an item's check box by a click into the box's strip.
class CMyFilterTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit CMyFilterTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;
    void setAllHide(bool bAllHide);
    CMyFilterProxyModel* filterModel() const { return m_FilterModel; }

public slots:
    void patternChanged(const QString& pattern);
    void searchActived(const QString& text);
    void expand();
    void onexpand_collapse();

signals:
    void leftClicked(const QModelIndex&);
    void rightClicked(const QModelIndex&);
    void checkChanged(const QModelIndex&);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CMyFilterProxyModel* m_FilterModel;
    bool m_bExpandsOnClick = true;
};
