#pragma once

#include "core/EngineMetaTypes.h"

#include <QMutex>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>

class QListWidget;
class QThread;
struct AiFaceResult;

// The newest faces cut out of their frames, each with sex and age. Also hands posted results to the GUI:
// SetInfo (any thread) keeps a bounded copy, the display thread passes it on through the facade's face
// signal, which reaches this panel and the attribute panel.
class CAiFaceRightInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CAiFaceRightInfoWidget(QWidget* parent = nullptr);
    ~CAiFaceRightInfoWidget() override;

    // False, and nothing posted, for out-of-bounds sizes (see AiFaceResult::make).
    bool SetInfo(int count, const Olvar_AIFaceInfo_CV_Face* faces, const unsigned char* frame, int width,
                 int height, int show);
    void StartShowAiFaceInfoThread();
    void StopShowAiFaceInfoThread();
    // Saves the cut-out of face id; false when its rectangle leaves nothing of the frame.
    bool GetImageByID(int id, const Olvar_AIFaceInfo_CV_Face* faces, const unsigned char* frame, int width,
                      int height);
    QListWidget* list() const { return m_rightListWidget; }
    static QString cutOutFile(int id);

public slots:
    void SetAllAiFaceInfo(int count, Olvar_AIFaceInfo_CV_Face* faces, unsigned char* frame, int width,
                          int height);
    void onGetMaxShowFaceInfoNum(int height);

private:
    void showLoop();

    QThread* m_threadShowAiFaceInfo = nullptr;
    std::atomic<bool> m_bExitThread{true};
    QListWidget* m_rightListWidget;
    QStringList strSex;
    int m_nMaxShowFaceInfoNum = 0;
    QMutex m_mutexImage;
    std::shared_ptr<const AiFaceResult> m_pending;
};
