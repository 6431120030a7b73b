#pragma once

#include <QFrame>

class QToolButton;

// A painted bar with three icon buttons: save the scheme, save it under a new name, add a tour plan.
class CDecoderFuncBar : public QFrame
{
    Q_OBJECT
public:
    explicit CDecoderFuncBar(QWidget* parent);

    QSize minimumSizeHint() const override;
    QToolButton* saveButton() const { return m_btnPreProgramSave; }
    QToolButton* resaveButton() const { return m_btnPreProgramResave; }
    QToolButton* tourPlanButton() const { return m_btnAddTourPlan; }

signals:
    void savePreProgram();
    void saveAsPreProgram();
    void addTourPlan();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_btnPreProgramSave;
    QToolButton* m_btnPreProgramResave;
    QToolButton* m_btnAddTourPlan;
};
