#pragma once

#include <QFrame>
#include <QPoint>
#include <QRegion>
#include <QSize>

class CCommandButton;

// The round direction pad: eight sector buttons about a disabled centre disc. Every button spans the
// whole pad and is cut to its sector by a mask, so the skin's one pad picture is seen whole and only the
// sector under the mouse lights up.
class CPTZButtons : public QFrame
{
    Q_OBJECT
public:
    explicit CPTZButtons(QWidget* parent);

    static constexpr int kSectors = 8;
    static constexpr int kPoints = 2 * kSectors;

    // The 16 points of a circle of the given radius about the pad's centre, clockwise from the top.
    void getPointFormCircle(double radius, int n, QPoint* points) const;

signals:
    void clicked(int command, int pressed);

protected:
    CCommandButton* createButton(const QRegion& region, int command);
    CCommandButton* createButtonTop(const QPoint* out, const QPoint* ins);
    CCommandButton* createButtonTopRight(const QPoint* out, const QPoint* ins);
    CCommandButton* createButtonRight(const QPoint* out, const QPoint* ins);
    CCommandButton* createButtonBottomRight(const QPoint* out, const QPoint* ins);
    CCommandButton* createButtonBottom(const QPoint* out, const QPoint* ins);
    CCommandButton* createButtonBottomLeft(const QPoint* out, const QPoint* ins);
    CCommandButton* createButtonLeft(const QPoint* out, const QPoint* ins);
    CCommandButton* createButtonTopLeft(const QPoint* out, const QPoint* ins);
    CCommandButton* createButtonCenter(const QPoint* ins);

private:
    CCommandButton* createSector(const QPoint* out, const QPoint* ins, int point, int command);

    CCommandButton* m_TopBtn;
    CCommandButton* m_TopRightBtn;
    CCommandButton* m_TopLeftBtn;
    CCommandButton* m_RightBtn;
    CCommandButton* m_BottomBtn;
    CCommandButton* m_BottomLeftBtn;
    CCommandButton* m_BottomRightBtn;
    CCommandButton* m_LeftBtn;
    CCommandButton* m_CenterBtn;
    QSize m_buttonSize{94, 91};
    int m_outRadius = 46;
    int m_insRadius = 20;
};
