#pragma once

#include "OlvarClientRecords.h"

#include <QWidget>

class CTourNodeWnd;
class QLabel;

// One tile of the tour project list: caption, close button and layout preview.
class CTourNodeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CTourNodeWidget(QWidget* parent = nullptr);

    void init(int id, const Olvar_ProjectInfo& project);
    int index() const { return _index; }
    QString caption() const;
    CTourNodeWnd* preview() const { return _nodeWnd; }

signals:
    void edit(int id);
    void remove(int id);

public slots:
    void onEdit();
    void onClose();

private:
    QLabel* _labelTip = nullptr;
    CTourNodeWnd* _nodeWnd = nullptr;
    int _index = -1;
};
