/*
 * Keeps TV wall schemes in memory by id and converts them to and from XML. loadFile and formStream
 * both parse a TinyXML document and hand it to parseXmlInside, while saveFile and toStream both
 * start from packetXmlInside. loadFile also records the path saveFile writes to, so it has to come
 * first. The map owns its schemes, so a pointer handed out dies with its scheme. m_nMaxId is the
 * id for the next new scheme; clear leaves it alone, so a reload does not lower it.
 */
#include "tvwall/CXmlDecoderPreProgramManager.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>

#include <cstring>
#include <tinyxml.h>

namespace {

const char kRoot[] = "PPRPROGRAM";
const char kProgram[] = "PROGRAM";
const char kWnd[] = "WND";
const char kGlobal[] = "GLOBAL";

// Leaves *out as it was when the attribute is missing or not a number, so a caller can preset a
// default.
bool readInt(const TiXmlElement* e, const char* name, int* out)
{
    return e->QueryIntAttribute(name, out) == TIXML_SUCCESS;
}

bool readText(const TiXmlElement* e, const char* name, QString* out)
{
    const char* value = e->Attribute(name);
    if (value == nullptr)
        return false;
    *out = QString::fromUtf8(value);
    return true;
}

// A default QRect has left 0 and right -1, top 0 and bottom -1, so this is true only when width
// and height are both zero.
bool isNullRect(const QRect& r)
{
    return r.right() == r.left() - 1 && r.bottom() == r.top() - 1;
}

// Keeps the first failure of a read that goes on past it.
void note(int* result, int code)
{
    if (*result == 0)
        *result = code;
}

// One decoder, or the reason it cannot be read.
int readWnd(const TiXmlElement* e, DECODER_WND* wnd)
{
    int id = 0;
    if (!readInt(e, "devID", &id) || !readText(e, "name", &wnd->strName))
        return CXmlDecoderPreProgramManager::MissingName;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!readInt(e, "left", &left) || !readInt(e, "top", &top) || !readInt(e, "right", &right) ||
        !readInt(e, "bottom", &bottom))
        return CXmlDecoderPreProgramManager::MissingNumber;
    wnd->lDeviceID = id;
    wnd->rtWnd.setCoords(left, top, right, bottom);
    return 0;
}

} // namespace

CXmlDecoderPreProgramManager::~CXmlDecoderPreProgramManager()
{
    clear();
}

void CXmlDecoderPreProgramManager::clear()
{
    qDeleteAll(m_PreProgramMap);
    m_PreProgramMap.clear();
}

// A bad entry costs only itself: the schemes and decoders around it are kept, and the first failure is
// reported.
int CXmlDecoderPreProgramManager::parseXmlInside(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement(kRoot);
    if (root == nullptr)
        return NoRoot;
    int result = 0;
    int highest = 0;
    for (const TiXmlElement* p = root->FirstChildElement(kProgram); p; p = p->NextSiblingElement(kProgram)) {
        int id = 0, used = 0;
        QString name;
        if (!readInt(p, "id", &id) || !readInt(p, "used", &used)) {
            note(&result, MissingNumber);
            continue;
        }
        if (!readText(p, "name", &name)) {
            note(&result, MissingName);
            continue;
        }
        // An empty name or an id below 1 is skipped without being reported, unlike a missing
        // attribute.
        if (name.isEmpty() || id < 1)
            continue;
        auto* scheme = new PREPROGRAM;
        scheme->nID = id;
        scheme->bUse = used != 0;
        scheme->chName = name;
        for (const TiXmlElement* w = p->FirstChildElement(kWnd); w; w = w->NextSiblingElement(kWnd)) {
            auto* wnd = new DECODER_WND;
            const int code = readWnd(w, wnd);
            if (code != 0) {
                note(&result, code);
                delete wnd;
                continue;
            }
            scheme->wnd.append(wnd);
        }
        // When an id occurs twice the later scheme wins; the earlier one is deleted first, since
        // insert replaces just the pointer.
        delete m_PreProgramMap.value(id, nullptr);
        m_PreProgramMap.insert(id, scheme);
        highest = qMax(highest, id);
    }
    if (highest == 0)
        return result;
    // Stays 1 when the index is absent or unreadable. With ids 2 and 7, an index of 5 and m_nMaxId
    // still 1, the next id becomes 8.
    int next = 1;
    const TiXmlElement* global = root->FirstChildElement(kGlobal);
    if (global != nullptr && !readInt(global, "index", &next))
        note(&result, MissingNumber);
    // A new scheme never takes an id the file already uses, whatever the file's own counter says.
    m_nMaxId = qMax(qMax(next, m_nMaxId), highest + 1);
    return result;
}

// LinkEndChild hands each node to its parent, so doc ends up owning the whole tree and nothing is
// deleted here. Schemes come out in ascending id order, the order of the map's keys.
int CXmlDecoderPreProgramManager::packetXmlInside(TiXmlDocument& doc) const
{
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement(kRoot);
    for (const PREPROGRAM* scheme : m_PreProgramMap) {
        auto* p = new TiXmlElement(kProgram);
        p->SetAttribute("id", scheme->nID);
        p->SetAttribute("name", scheme->chName.toUtf8().constData());
        p->SetAttribute("used", scheme->bUse ? 1 : 0);
        for (const DECODER_WND* wnd : scheme->wnd) {
            // A decoder with no placement or a negative device id is left out of the output but
            // stays in memory.
            if (wnd == nullptr || isNullRect(wnd->rtWnd) || wnd->lDeviceID < 0)
                continue;
            auto* w = new TiXmlElement(kWnd);
            w->SetAttribute("devID", wnd->lDeviceID);
            w->SetAttribute("name", wnd->strName.toUtf8().constData());
            w->SetAttribute("left", wnd->rtWnd.left());
            w->SetAttribute("top", wnd->rtWnd.top());
            w->SetAttribute("right", wnd->rtWnd.right());
            w->SetAttribute("bottom", wnd->rtWnd.bottom());
            p->LinkEndChild(w);
        }
        root->LinkEndChild(p);
    }
    auto* global = new TiXmlElement(kGlobal);
    global->SetAttribute("index", m_nMaxId);
    root->LinkEndChild(global);
    doc.LinkEndChild(root);
    return 0;
}

// QFile::rename does not overwrite an existing target. If it fails, m_setAside is empty and the
// file stays where it was.
void CXmlDecoderPreProgramManager::setAside()
{
    const QString target = _szFile + QStringLiteral(".unreadable-") +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    m_setAside = QFile::rename(_szFile, target) ? target : QString();
}

int CXmlDecoderPreProgramManager::loadFile(const QString& path)
{
    if (path.isEmpty())
        return InvalidParam;
    clear();
    _szFile = path;
    m_setAside.clear();
    QFile file(path);
    // A file that cannot be opened, such as one not there yet, is not set aside; _szFile keeps the
    // path, so a later saveFile can create it.
    if (!file.open(QIODevice::ReadOnly))
        return LoadFailed;
    const QByteArray text = file.readAll();
    file.close();
    TiXmlDocument doc;
    doc.Parse(text.constData(), nullptr, TIXML_ENCODING_UTF8);
    const int result = doc.Error() ? int(LoadFailed) : parseXmlInside(doc);
    if (result == LoadFailed || result == NoRoot)
        setAside();
    return result;
}

int CXmlDecoderPreProgramManager::saveFile()
{
    if (_szFile.isEmpty())
        return InvalidParam;
    TiXmlDocument doc;
    const int built = packetXmlInside(doc);
    if (built != 0)
        return built;
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    // Written beside the file and renamed over it, so a failed write leaves the old file whole.
    QSaveFile file(_szFile);
    if (!file.open(QIODevice::WriteOnly))
        return LoadFailed;
    file.write(printer.CStr(), qint64(printer.Size()));
    // commit also returns false when the write before it failed, so this one result covers both.
    return file.commit() ? 0 : int(LoadFailed);
}

// Adds to the schemes already held, replacing one with the same id, because clear is not called
// here; _szFile is untouched.
int CXmlDecoderPreProgramManager::formStream(const char* text)
{
    if (text == nullptr) {
        _errorMsg = QStringLiteral("Invalid Param");
        return InvalidParam;
    }
    TiXmlDocument doc;
    doc.Parse(text, nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        _errorMsg = QStringLiteral("Document Parse Data Failed, Maybe Invalid XML Format");
        return LoadFailed;
    }
    return parseXmlInside(doc);
}

// *count is added to, not set, so the caller must initialise it. If the buffer is too small, the
// lines that fitted stay in it and are counted before LoadFailed is returned.
int CXmlDecoderPreProgramManager::toStream(char* buffer, int capacity, int* count)
{
    if (buffer == nullptr || capacity <= 0) {
        _errorMsg = QStringLiteral("Invalid Param");
        return InvalidParam;
    }
    TiXmlDocument doc;
    const int built = packetXmlInside(doc);
    if (built != 0) {
        _errorMsg = QStringLiteral("Packet XML Failed");
        return built;
    }
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    // Whole lines only, so a text that does not fit stops at a line's end.
    const QByteArray text(printer.CStr(), int(printer.Size()));
    buffer[0] = '\0';
    int written = 0;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const int size = int(line.size()) + 1;
        // size includes the line break, and equality fails too because the terminator needs a
        // byte: the line abc takes 4, so an empty buffer holds it with a capacity of 5 but not 4.
        if (written + size >= capacity) {
            _errorMsg = QStringLiteral("Document to String Failed");
            if (count)
                *count += written;
            return LoadFailed;
        }
        std::memcpy(buffer + written, line.constData(), size_t(line.size()));
        buffer[written + size - 1] = '\n';
        written += size;
        buffer[written] = '\0';
    }
    if (count)
        *count += written;
    return 0;
}

PREPROGRAM* CXmlDecoderPreProgramManager::AddPreProgram(const QString& name)
{
    QString free = name;
    // If Wall and Wall 1 exist, adding Wall yields Wall 2; the number is joined to the original
    // name each time.
    for (int i = 1; IsNameExist(free); ++i)
        free = QStringLiteral("%1 %2").arg(name).arg(i);
    // Locked only after the name search, because IsNameExist locks the same non-recursive mutex
    // through GetPreProgram and would deadlock.
    QMutexLocker lock(&m_Mutex);
    auto* scheme = new PREPROGRAM;
    scheme->nID = m_nMaxId++;
    scheme->chName = free;
    m_PreProgramMap.insert(scheme->nID, scheme);
    return scheme;
}

// Saves at once with the mutex held, which works because saveFile takes no lock itself.
// AddPreProgram leaves saving to its caller.
bool CXmlDecoderPreProgramManager::DelPreProgram(int id)
{
    QMutexLocker lock(&m_Mutex);
    PREPROGRAM* scheme = m_PreProgramMap.take(id);
    if (scheme == nullptr)
        return false;
    delete scheme;
    saveFile();
    return true;
}

PREPROGRAM* CXmlDecoderPreProgramManager::GetPreProgram(const QString& name)
{
    QMutexLocker lock(&m_Mutex);
    for (PREPROGRAM* scheme : std::as_const(m_PreProgramMap)) {
        if (scheme->chName == name)
            return scheme;
    }
    return nullptr;
}

PREPROGRAM* CXmlDecoderPreProgramManager::GetPreProgram(int id)
{
    QMutexLocker lock(&m_Mutex);
    return m_PreProgramMap.value(id, nullptr);
}

bool CXmlDecoderPreProgramManager::IsNameExist(const QString& name)
{
    return GetPreProgram(name) != nullptr;
}
