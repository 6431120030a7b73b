/*
 * Reads, writes and edits the operator's map document, and manages the copied pictures beside it.
 * load must succeed before anything else is useful: until then there is no document, lookups find
 * nothing and save writes nothing. Elements handed out belong to that document and become invalid
 * with the next load. Map ids come from a counter stored in the file itself, so they keep rising
 * across sessions.
 */
#include "emap/CMapFile.h"

#include "CKorviPaths.h"
#include "XmlNesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>
#include <tinyxml.h>

namespace {
constexpr char kMapFileFileName[] = "/map.xml";
constexpr char kPicturesFolder[] = "/maps/";
// Far beyond what an operator's maps and markers write.
constexpr qint64 kMapFileMaxFileBytes = 16 << 20;
// Sub-maps are built recursively; the system itself nests two levels.
constexpr std::size_t kMapFileMaxDepth = 32;
// Positions beyond this are no place on any picture; they would only overflow later sums.
constexpr qint64 kMaxCoordinate = 1 << 24;

// Text that is no number or lies out of range becomes 0, while the limits themselves are accepted.
// So " 120 " gives 120 and "20000000" gives 0, being above 16777216.
int coordinate(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= -kMaxCoordinate && value <= kMaxCoordinate ? static_cast<int>(value) : 0;
}

// The smallest document the class can work with: maps needs the "Maps" element, and nextMapId the
// "NextMap" counter, which starts at 1. The caller owns the result.
TiXmlDocument* newDocument()
{
    auto* doc = new TiXmlDocument;
    doc->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("MapInfo");
    root->LinkEndChild(new TiXmlElement("Maps"));
    auto* next = new TiXmlElement("NextMap");
    next->SetAttribute("id", "1");
    root->LinkEndChild(next);
    doc->LinkEndChild(root);
    return doc;
}

bool write(const TiXmlDocument& doc, const QString& path)
{
    TiXmlPrinter printer;
    doc.Accept(&printer);
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous file
    // whole. commit also reports earlier write errors, which is why the write itself is not
    // checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(printer.CStr(), static_cast<qint64>(printer.Size()));
    return file.commit();
}

TiXmlElement* nextMapElement(const TiXmlDocument* doc)
{
    TiXmlElement* root = doc ? const_cast<TiXmlDocument*>(doc)->RootElement() : nullptr;
    return root ? root->FirstChildElement("NextMap") : nullptr;
}
} // namespace

CMapFile::CMapFile(const QString& userFolder)
    : m_path(userFolder + QLatin1String(kMapFileFileName)),
      m_pictures(userFolder + QLatin1String(kPicturesFolder))
{}

CMapFile::~CMapFile() = default;

// The old document is dropped first and a new one is kept only after every check has passed. After
// a failure m_doc is null, so save cannot overwrite a file that could not be read.
bool CMapFile::load()
{
    m_doc.reset();
    if (!QFileInfo::exists(m_path)) {
        const std::unique_ptr<TiXmlDocument> fresh(newDocument());
        // The result is not needed: if this write fails, opening the file below fails too.
        write(*fresh, m_path);
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMapFileMaxFileBytes)
        return false;
    const QByteArray text = file.readAll();
    // Has to come before Parse, because TinyXML itself recurses into nested elements.
    if (!IsXmlNestingWithin(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                            kMapFileMaxDepth))
        return false;
    auto doc = std::make_unique<TiXmlDocument>();
    doc->Parse(text.constData(), nullptr, TIXML_ENCODING_UTF8);
    if (doc->Error() || !doc->RootElement())
        return false;
    m_doc = std::move(doc);
    return true;
}

bool CMapFile::save() const
{
    return m_doc && write(*m_doc, m_path);
}

TiXmlElement* CMapFile::maps() const
{
    TiXmlElement* root = m_doc ? m_doc->RootElement() : nullptr;
    return root ? root->FirstChildElement("Maps") : nullptr;
}

TiXmlElement* CMapFile::topLevelMap(const QString& id) const
{
    TiXmlElement* list = maps();
    for (TiXmlElement* map = list ? list->FirstChildElement("Map") : nullptr; map;
         map = map->NextSiblingElement("Map")) {
        if (hasId(map) && attribute(map, "id") == id)
            return map;
    }
    return nullptr;
}

// Compares in the local 8-bit encoding, the same one newMap uses to store names.
bool CMapFile::topLevelNameExists(const QString& name) const
{
    const QByteArray wanted = name.toLocal8Bit();
    const TiXmlElement* list = maps();
    for (const TiXmlElement* map = list ? list->FirstChildElement("Map") : nullptr; map;
         map = map->NextSiblingElement("Map")) {
        const char* own = map->Attribute("name");
        if (own && wanted == own)
            return true;
    }
    return false;
}

// Only looks at the counter; newMap is what advances it. Gives -1 when there is no document, no
// map list or no usable counter. A counter of 2147483647 is refused as well.
int CMapFile::nextMapId() const
{
    const TiXmlElement* next = nextMapElement(m_doc.get());
    if (!next || !maps() || !next->Attribute("id"))
        return -1;
    bool ok = false;
    const qint64 id = QByteArray(next->Attribute("id")).trimmed().toLongLong(&ok);
    // The id after this one must still fit, so no id is ever handed out twice.
    return ok && id >= 0 && id < INT_MAX ? static_cast<int>(id) : -1;
}

// With the counter at 5, the map gets id 5 and the counter moves to 6, in memory until save is
// called. The element is not linked yet, so the caller owns it and has to link it.
TiXmlElement* CMapFile::newMap(const QString& name, const QString& image, const QPoint& pos)
{
    const int id = nextMapId();
    if (id < 0)
        return nullptr;
    auto* map = new TiXmlElement("Map");
    map->SetAttribute("id", id);
    map->SetAttribute("pos", posText(pos).toStdString());
    map->SetAttribute("name", name.toLocal8Bit().toStdString());
    map->SetAttribute("image", image.toLocal8Bit().toStdString());
    nextMapElement(m_doc.get())->SetAttribute("id", id + 1);
    return map;
}

QString CMapFile::copyPicture(const QString& file, const QString& name) const
{
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // The extension runs from the last dot, so "plan.v2.png" with the name "Hall" asks for
    // "Hall.png".
    const QString extension = dot < 0 ? file : file.mid(dot);
    // The name and extension come from the operator: neither may leave the folder.
    const QString destination = m_pictures + CKorviPaths::SafeFileName(name + extension);
    QDir().mkpath(m_pictures);
    // QFile::copy does not overwrite, so a picture already there under that name gives an empty
    // result.
    return QFile::copy(file, destination) ? destination : QString();
}

bool CMapFile::removePicture(const TiXmlElement* map) const
{
    const QString image = attribute(map, "image");
    if (image.isEmpty())
        return false;
    const QFileInfo picture(image);
    // Both folders are compared in canonical form, so links and ".." do not matter. The picture
    // must lie directly in the folder; one in a subfolder is left alone.
    const QString folder = QDir(m_pictures).canonicalPath();
    // A file that names a picture elsewhere was not made here; it is never ours to delete.
    if (!picture.isAbsolute() || folder.isEmpty() || !picture.isFile() ||
        QDir(picture.absolutePath()).canonicalPath() != folder)
        return false;
    return QFile::remove(picture.absoluteFilePath());
}

// Reads what posText writes: "120:80" gives (120, 80). Without a colon the text counts as x alone,
// so "120" gives (120, 0), and a missing attribute gives (0, 0).
QPoint CMapFile::readPos(const TiXmlElement* element)
{
    const QString pos = attribute(element, "pos");
    const qsizetype colon = pos.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QPoint(coordinate(pos), 0);
    return QPoint(coordinate(pos.left(colon)), coordinate(pos.mid(colon + 1)));
}

QString CMapFile::posText(const QPoint& pos)
{
    return QStringLiteral("%1:%2").arg(pos.x()).arg(pos.y());
}

// A null element, a missing attribute and an empty one all give an empty string; hasId is there to
// tell a missing id from an empty one.
QString CMapFile::attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? QString::fromLocal8Bit(value) : QString();
}

bool CMapFile::hasId(const TiXmlElement* element)
{
    return element && element->Attribute("id") != nullptr;
}

// Lists the element itself if it is a map, then the maps at any depth below it, parents before
// children. Other elements are searched too but not listed.
QList<const TiXmlElement*> CMapFile::mapsWithin(const TiXmlElement* element)
{
    QList<const TiXmlElement*> maps;
    if (!element)
        return maps;
    if (element->ValueStr() == "Map")
        maps << element;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        maps << mapsWithin(child);
    return maps;
}
