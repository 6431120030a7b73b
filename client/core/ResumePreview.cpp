/*
 * Saves the playing live view windows as XML and brings them back at a later start.
 * save_resume_preview takes the playing list from CGlobalData, split by page, and writes the shown
 * pages. read_resume_preview checks and parses the file, puts the window counts and saved windows
 * back into CGlobalData, then starts those whose devices are already logged in.
 * resume_preview_folder gives the folder for the current user, or nothing when that user has not
 * turned the feature on.
 */
#include "core/ResumePreview.h"

#include "XmlNesting.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"

#include "CIniSettings.h"
#include "OlvarClient.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <tinyxml.h>

namespace {

constexpr char kFileName[] = "/preview.xml";
// Far beyond what four pages of 64 windows write.
constexpr qint64 kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxDepth = 8;

// QueryIntAttribute leaves the value alone when the attribute is missing or no number, so both
// read as 0.
int IntAttribute(const TiXmlElement* element, const char* name)
{
    int value = 0;
    element->QueryIntAttribute(name, &value);
    return value;
}

// Devices log in while the start-up runs: those already in were announced before the saved list existed,
// so their saved windows start here, as their connection would have started them.
void ResumeLoggedInDevices()
{
    CGlobalData* data = CGlobalData::Instance();
    CGlobalLogic* logic = CGlobalLogic::Instance();
    if (!data->IsResumePreview())
        return;
    QList<long> devices;
    // Each device is taken once however many of its windows are saved, because the channel loop
    // below asks for all its channels.
    for (const REAL_PLAY_INFO* info : data->GetNeedResumePreviewList()) {
        if (!devices.contains(info->lDeviceID))
            devices << info->lDeviceID;
    }
    for (const long device : devices) {
        Olvar_DeviceInfo info;
        if (logic->getDeviceInfo(device, &info) <= 0 || info.loginHandle <= 0)
            continue;
        // Analog and digital channels share one numbering from 0: 4 analog and 2 digital channels
        // are asked for as 0 to 5.
        for (int channel = 0; channel < info.analogChanNum + info.digtalChanNum; ++channel) {
            int window = 0;
            int stream = 0;
            // NeedResumePreview must run first, as it fills in the window that the playing test
            // looks at. That test keeps a window already playing from being started again.
            if (data->NeedResumePreview(device, channel, &window, &stream, nullptr, nullptr) &&
                !Olvar_Client_IsWindowPlaying(window))
                logic->startRealPlay(device, channel, window, stream);
        }
    }
}

} // namespace

void save_resume_preview(const QString& userFolder)
{
    CGlobalData* data = CGlobalData::Instance();
    QMap<int, QList<REAL_PLAY_INFO*>> pages;
    splitRealPlayInfoByPage(data->GetRealPlayingList(), pages);

    TiXmlDocument doc;
    // LinkEndChild hands the node over to its parent, so the document frees the whole tree and
    // nothing here is deleted by hand.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("preview");
    doc.LinkEndChild(root);
    for (int page = 0; page < CGlobalData::kRealPlayPages; ++page) {
        // Hidden pages are left out, so an element's position says nothing about its page; the
        // PageNo attribute does.
        if (!data->IsRealWingetShowed(page))
            continue;
        auto* element = new TiXmlElement("page");
        element->SetAttribute("PageNo", page);
        element->SetAttribute("WndCount", data->GetRealWidgetPlayWndCount(page));
        element->SetAttribute("Detach", 0);
        element->SetAttribute("Actived", 0);
        for (const REAL_PLAY_INFO* info : pages.value(page)) {
            auto* monitor = new TiXmlElement("Monitor");
            monitor->SetAttribute("WndNo", info->nWndNo);
            monitor->SetAttribute("DeviceID",
                                  QByteArray::number(static_cast<uint32_t>(info->lDeviceID)).constData());
            monitor->SetAttribute("Channel", info->nChannel);
            monitor->SetAttribute("Stream", info->nStream);
            // Record and Audio are written as 0 whatever the window is doing, so a file saved here
            // reads back with both flags false.
            monitor->SetAttribute("Record", 0);
            monitor->SetAttribute("Audio", 0);
            element->LinkEndChild(monitor);
        }
        root->LinkEndChild(element);
    }
    TiXmlPrinter printer;
    doc.Accept(&printer);
    // Written whole or not at all, so a crash never leaves half a file.
    QSaveFile file(userFolder + QLatin1String(kFileName));
    if (!file.open(QIODevice::WriteOnly))
        return;
    // QSaveFile writes to a temporary file, and commit puts it in place only if the writing
    // succeeded; after an error the previous file stays.
    file.write(printer.CStr(), static_cast<qint64>(printer.Size()));
    file.commit();
}

void read_resume_preview(const QString& userFolder, const std::function<void(int page, int count)>& showPage)
{
    QFile file(userFolder + QLatin1String(kFileName));
    // The size is tested before readAll, so an oversized file is not loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return;
    const QByteArray text = file.readAll();
    // TinyXML descends into nested elements by recursion, so the depth has to be limited before
    // Parse, or deep nesting could exhaust the stack. The saved form needs three levels: preview,
    // page and Monitor.
    if (!IsXmlNestingWithin(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                            kMaxDepth))
        return;
    TiXmlDocument doc;
    doc.Parse(text.constData(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = doc.RootElement();
    if (doc.Error() || !root || root->ValueStr() != "preview")
        return;
    CGlobalData* data = CGlobalData::Instance();
    for (const TiXmlElement* page = root->FirstChildElement("page"); page;
         page = page->NextSiblingElement()) {
        const int pageNo = IntAttribute(page, "PageNo");
        // A hand-made page number outside the four live view pages names no page.
        if (pageNo < 0 || pageNo >= CGlobalData::kRealPlayPages)
            continue;
        const int count = IntAttribute(page, "WndCount");
        data->SetRealWidgetPlayWndCount(pageNo, count);
        // The callback may be empty; the page's count and windows are still restored then.
        if (showPage)
            showPage(pageNo, count);
        for (const TiXmlElement* m = page->FirstChildElement("Monitor"); m; m = m->NextSiblingElement()) {
            REAL_PLAY_INFO info;
            info.nWndNo = IntAttribute(m, "WndNo");
            info.lDeviceID = IntAttribute(m, "DeviceID");
            info.nChannel = IntAttribute(m, "Channel");
            info.nStream = IntAttribute(m, "Stream");
            info.bRecord = IntAttribute(m, "Record") != 0;
            info.bAudio = IntAttribute(m, "Audio") != 0;
            data->AddNeedResumePreview(info);
        }
    }
    // Runs after the loop, when the list it walks holds the windows of all saved pages.
    ResumeLoggedInDevices();
}

QString resume_preview_folder()
{
    Olvar_UserInfo user{};
    if (CGlobalLogic::Instance()->getCurrentUser(&user) <= 0)
        return QString();
    const QString file = CMainIni::userFileOf(QString::fromLocal8Bit(user.name));
    // A user without this setting counts as not wanting the live view restored.
    if (!CIniSettings(file).value(QStringLiteral("Monitor/ResumePreview"), false).toBool())
        return QString();
    // The folder is the one that holds the user's settings file, so preview.xml lies beside it.
    return QFileInfo(file).absolutePath();
}
