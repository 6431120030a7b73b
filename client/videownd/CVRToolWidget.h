/*
 * Declares a button bar that keeps the current lens type, mount and shape and emits a new mount
 * and shape pair when a shape button is clicked.
 */
#pragma once

#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QToolButton;

// The fisheye tool bar: the mount and the display shape for the engine's fisheye renderer.
class CVRToolWidget : public QWidget
{
    Q_OBJECT
public:
    CVRToolWidget(int nLenType, int nMount, int nShape, QWidget* parent = nullptr);

    void setUiType(int nLenType);
    // Marks the given pair without emitting, so an owner can show a state set elsewhere and get no
    // signal back.
    void setShowType(int nMount, int nShape);
    void changedBtnSize(int nSizeType);
    // 1 for the two-row bar, 2 for the one-row bar, 0 for lens types without buttons.
    int layoutType() const;

    // Null unless the lens type has two rows.
    QToolButton* ceilingButton() const { return m_btnCeiling; }
    QToolButton* wallButton() const { return m_btnWall; }
    QButtonGroup* buttonGroup() const { return m_btnGroup; }

signals:
    void sig_setVRMountAndShapeType(int, int);

public slots:
    void onBtnClicked(int id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* makeButton(const QString& image, const QString& tip);
    void addShape(int row, int column, int nMount, int nShape, const QString& image = QString());

    QToolButton* m_btnCeiling = nullptr;
    QToolButton* m_btnWall = nullptr;
    QToolButton* m_btnWallInverted = nullptr;
    QToolButton* m_btnTable = nullptr;
    QButtonGroup* m_btnGroup;
    QGridLayout* m_mainLayout;
    int m_nLenType;
    int m_nMount;
    int m_nShape;
    int m_nSizeType = -1;
};
