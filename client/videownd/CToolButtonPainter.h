#pragma once

#include <QObject>

class QToolButton;
class QStyleOptionToolButton;

// One process-wide filter that paints the tool buttons it is installed on through the style.
class CToolButtonPainter : public QObject
{
    Q_OBJECT
public:
    static CToolButtonPainter* Instance();
    static void UnInstance();

    bool eventFilter(QObject* watched, QEvent* event) override;
    static void initStyleOption(QToolButton* button, QStyleOptionToolButton* option);

private:
    CToolButtonPainter() = default;
    static CToolButtonPainter* s_instance;
};
