#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <memory>

class TiXmlDocument;
class TiXmlElement;

// The operator's map file "map.xml" and the folder of map pictures beside it. The document is shared
// with the map view, its scenes and markers, which change it in place; this class loads and writes
// it, hands out map ids and keeps picture files inside the pictures folder.
class CMapFile
{
public:
    // Both in the user's folder: "map.xml" and "maps/".
    explicit CMapFile(const QString& userFolder);
    ~CMapFile();

    QString path() const { return m_path; }
    QString picturesFolder() const { return m_pictures; }

    // Creates a new file when none exists, then reads it. False (and no document) when it cannot.
    bool load();
    // Written whole through a temporary file, or not at all.
    bool save() const;

    TiXmlDocument* document() const { return m_doc.get(); }
    // The "Maps" element, null when the document has none.
    TiXmlElement* maps() const;
    // The top-level map of that id, null when none.
    TiXmlElement* topLevelMap(const QString& id) const;
    bool topLevelNameExists(const QString& name) const;

    // The id the next map takes, or -1 when the document cannot take one (no NextMap, no Maps, an id
    // that cannot advance).
    int nextMapId() const;
    // Builds the element of a new map with the next id and advances NextMap. The caller appends it.
    TiXmlElement* newMap(const QString& name, const QString& image, const QPoint& pos);

    // Copies the picture into the pictures folder under a safe form of the map name; the copy's path,
    // or empty when the copy failed (the destination exists, the source is unreadable).
    QString copyPicture(const QString& file, const QString& name) const;
    // Deletes the picture a map element names, only when it lies inside the pictures folder.
    bool removePicture(const TiXmlElement* map) const;

    // A "pos" attribute: "x:y", each a signed decimal; a missing, unreadable or far-out part is 0.
    static QPoint readPos(const TiXmlElement* element);
    static QString posText(const QPoint& pos);
    // An attribute as text, empty when missing.
    static QString attribute(const TiXmlElement* element, const char* name);
    static bool hasId(const TiXmlElement* element);
    // The element and every element below it that is a map, in document order.
    static QList<const TiXmlElement*> mapsWithin(const TiXmlElement* element);

private:
    QString m_path;
    QString m_pictures;
    std::unique_ptr<TiXmlDocument> m_doc;
};
