#pragma once

#include "core/EngineMetaTypes.h"

#include <QImage>
#include <QWidget>

#include <atomic>

class QLabel;
class QThread;

// A small frameless window on top showing one face and its age; a type-0 tip fades out half a second
// after the mouse leaves it (or after it opens) and stays, invisible, until closed.
class CAIFaceTipWidget : public QWidget
{
    Q_OBJECT
public:
    CAIFaceTipWidget(int type, int id, QWidget* parent = nullptr);
    ~CAIFaceTipWidget() override;

    void setFaceInfo(Olvar_AIFaceInfo_CV_Attribute attr, const QImage* image);
    int id() const { return m_nID; }
    QString ageText() const;
    QImage image() const { return _image; }
    bool isFading() const { return !m_bExitThread; }

public slots:
    void onBtnClose();
    void changeSkin();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeLoop();
    void stopFade();
    void showImage();

    QThread* m_threadChangedOpacity = nullptr;
    std::atomic<bool> m_bExitThread{true};
    int m_nType;
    int m_nID;
    std::atomic<float> m_fOpacity{1.0f};
    std::atomic<bool> m_bMouseInside{false};
    std::atomic<int> m_nOpacityNum{0};
    QPoint dragPos_;
    QPixmap backgroundPixmap_;
    QLabel* m_labelAgeInfo;
    QLabel* m_labelAge;
    QLabel* m_labelFaceInfo;
    QImage _image;
};
