#pragma once

#include <QWidget>

class QTabWidget;

// A section whose pages stand as tabs above one row of Apply, OK and Cancel that act on the current
// tab only; the section decides at each show which tabs it holds.
class CConfigTabs : public QWidget
{
    Q_OBJECT
public:
    QTabWidget* tabs() const { return _configTabView; }

signals:
    void returnToMainPanel();

public slots:
    void onApply();
    void onOk();

protected:
    CConfigTabs(QWidget* parent, const QString& className);

    QTabWidget* _configTabView;
};
