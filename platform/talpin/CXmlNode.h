#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One element of a parsed reply, named by namespace URI and local name: devices and clients choose any
// prefix, so nothing here looks at one.
struct CXmlNode
{
    // What the reader takes of one document. ONVIF replies nest a dozen levels and hold a few thousand
    // elements; the depth bound also keeps the tree's recursive copy and destruction shallow.
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxElements = 100000;
    static constexpr qsizetype kMaxBytes = 8 << 20;

    QString ns;
    QString name;
    QString text;
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<CXmlNode> children;

    bool Is(const QString& uri, const QString& local) const { return ns == uri && name == local; }
    const CXmlNode* Child(const QString& uri, const QString& local) const;
    // The first element of that name at any depth below, in document order.
    const CXmlNode* Find(const QString& uri, const QString& local) const;
    std::vector<const CXmlNode*> FindAll(const QString& uri, const QString& local) const;
    // The trimmed text of the child (empty when there is none).
    QString ChildText(const QString& uri, const QString& local) const;
    QString Attribute(const QString& local) const;

    // The element as XML of its own, each element declaring its namespace (attributes keep local names);
    // `extra` goes into its start tag.
    QString Serialize(const QString& extra = {}) const;

    // The document's root element; none for a document past the bounds above. A document that breaks
    // only because of a bare '&' (seen in stream URIs from real cameras) is repaired once and read again.
    static std::optional<CXmlNode> Parse(const QByteArray& xml);
    // Every '&' that starts no entity or character reference becomes "&amp;".
    static QByteArray EscapeBareAmpersands(const QByteArray& xml);
};
