#pragma once

#include "OlvarClientDefine.h"
#include "OlvarClientRecords.h"
#include "kit/CBoxDialog.h"
#include "videownd/VideoWndTypes.h"

class CDeviceTreeWidget;
class CVideoWnd;
class QLineEdit;

// The editor of one tour project: name, window count, stay time and the channel each window shows.
// Shown non-modally; every stored save is reported with projectEdited.
class CTourProjectConfig : public CBoxDialog
{
    Q_OBJECT

public:
    explicit CTourProjectConfig(QWidget* parent = nullptr);
    ~CTourProjectConfig() override;

    // A stored project by id, or a new one for a negative id.
    void initProject(int id);
    bool bindWindowChannel(int window, long device, int channel, int stream);

    const Olvar_ProjectInfo& projectInfo() const { return _projectInfo; }
    int projectIndex() const { return _index; }
    CVideoWnd* videoWnd() const { return _videoWnd; }
    CDeviceTreeWidget* treeWidget() const { return _treeWidget; }

signals:
    void projectEdited(Olvar_ProjectInfo project);

public slots:
    void onSave();
    void onContinue();
    void onBindChannel(long device, int channel, int stream, int unused);
    void onUnBindWindow(int window);
    void onBindView(int viewId);
    void onVideoOpration(void* hWnd, Btn_Type_EX type);
    void onSetShowWndNum(int count);
    void onBtnClose();

private:
    // The stored result (above 0 stored), or 0 when the form was refused before storing.
    int store();
    void unbind(int window);
    void showBinding(int window, const Olvar_DeviceInfo& device, int channel, int stream);

    Olvar_ProjectInfo _projectInfo{};
    int _index = -1;
    QLineEdit* _lineEditName = nullptr;
    QLineEdit* _lineEditStayTime = nullptr;
    CVideoWnd* _videoWnd = nullptr;
    CDeviceTreeWidget* _treeWidget = nullptr;
};
