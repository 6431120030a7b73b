/*
 * Parse turns XML bytes into a tree of CXmlNode values, and the other methods search that tree or
 * write it out again. ParseOnce builds the tree; if the text is malformed, Parse escapes its bare
 * ampersands and tries a second time. Find and FindAll share Walk and, like Child, return pointers
 * into the tree, which hold only while the tree is neither changed nor destroyed.
 */
#include "CXmlNode.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

enum class Read
{
    Ok,
    Malformed,
    // Past the bounds: no repair makes it acceptable.
    Refused,
};

// The stack holds the elements still open, the innermost last. A closing element moves into its
// parent's children, and the one that leaves the stack empty becomes the root, so root stays unset
// when the bounds stop the reading.
Read ParseOnce(const QByteArray& xml, std::optional<CXmlNode>& root)
{
    QXmlStreamReader reader(xml);
    std::vector<CXmlNode> stack;
    int elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // With 100 elements open the next nested one is refused, as is the 100001st element in
            // all.
            if (stack.size() >= CXmlNode::kMaxDepth || ++elements > CXmlNode::kMaxElements)
                return Read::Refused;
            CXmlNode node;
            node.ns = reader.namespaceUri().toString();
            node.name = reader.name().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                node.attributes.emplace_back(a.name().toString(), a.value().toString());
            stack.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::Characters:
            // Text can arrive in pieces, so it is appended: "x<b/>y" gives its element the text
            // "xy". Trimming waits for the end tag, or spaces between pieces would be lost.
            if (!stack.empty())
                stack.back().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            CXmlNode node = std::move(stack.back());
            stack.pop_back();
            node.text = node.text.trimmed();
            if (stack.empty())
                root = std::move(node);
            else
                stack.back().children.push_back(std::move(node));
            break;
        }
        default:
            break;
        }
    }
    // An error may follow the closed root, such as a second root element, so a finished tree is
    // thrown away as well.
    if (reader.hasError() || !root) {
        root.reset();
        return Read::Malformed;
    }
    return Read::Ok;
}

// Visits the elements below `top` in document order until `visit` returns true; a stack of its own, so a
// tree of any depth costs no call depth.
template <typename Visit> void Walk(const CXmlNode& top, Visit visit)
{
    std::vector<const CXmlNode*> pending;
    // Pushed in reverse so that the first child is popped first: for children b and c, with d
    // inside b, the order is b, d, c.
    for (auto it = top.children.rbegin(); it != top.children.rend(); ++it)
        pending.push_back(&*it);
    while (!pending.empty()) {
        const CXmlNode* node = pending.back();
        pending.pop_back();
        if (visit(*node))
            return;
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.push_back(&*it);
    }
}

} // namespace

const CXmlNode* CXmlNode::Child(const QString& uri, const QString& local) const
{
    for (const CXmlNode& c : children)
        if (c.Is(uri, local))
            return &c;
    return nullptr;
}

const CXmlNode* CXmlNode::Find(const QString& uri, const QString& local) const
{
    const CXmlNode* found = nullptr;
    Walk(*this, [&](const CXmlNode& n) {
        if (n.Is(uri, local))
            found = &n;
        return found != nullptr;
    });
    return found;
}

std::vector<const CXmlNode*> CXmlNode::FindAll(const QString& uri, const QString& local) const
{
    std::vector<const CXmlNode*> out;
    Walk(*this, [&](const CXmlNode& n) {
        if (n.Is(uri, local))
            out.push_back(&n);
        return false;
    });
    return out;
}

// A missing child and an empty one look the same here; Child tells them apart.
QString CXmlNode::ChildText(const QString& uri, const QString& local) const
{
    const CXmlNode* c = Child(uri, local);
    return c ? c->text : QString();
}

QString CXmlNode::Attribute(const QString& local) const
{
    for (const auto& [name, value] : attributes)
        if (name == local)
            return value;
    return {};
}

// Each element binds the prefix p anew, so a child of another namespace may use it as well. Text
// is written ahead of the children, whatever its place was in the source. `extra` is inserted
// unescaped and is not passed on to the children.
QString CXmlNode::Serialize(const QString& extra) const
{
    // An element of no namespace cannot take a prefix.
    const QString tag = ns.isEmpty() ? name : QStringLiteral("p:") + name;
    QString out = QLatin1Char('<') + tag;
    if (!ns.isEmpty())
        out += QStringLiteral(" xmlns:p=\"%1\"").arg(ns.toHtmlEscaped());
    // Attributes are kept by local name, so two of one name in different namespaces are written once.
    QStringList written;
    for (const auto& [key, value] : attributes) {
        if (written.contains(key))
            continue;
        written << key;
        out += QStringLiteral(" %1=\"%2\"").arg(key, value.toHtmlEscaped());
    }
    if (!extra.isEmpty())
        out += QLatin1Char(' ') + extra;
    out += QLatin1Char('>') + text.toHtmlEscaped();
    for (const CXmlNode& c : children)
        out += c.Serialize();
    return out + QStringLiteral("</%1>").arg(tag);
}

std::optional<CXmlNode> CXmlNode::Parse(const QByteArray& xml)
{
    if (xml.size() > kMaxBytes)
        return std::nullopt;
    std::optional<CXmlNode> root;
    // Refused also returns here, with root empty.
    if (ParseOnce(xml, root) != Read::Malformed)
        return root;
    const QByteArray repaired = EscapeBareAmpersands(xml);
    // Unchanged text would fail the same way again. Each repair adds four bytes, so the size is
    // tested a second time.
    if (repaired == xml || repaired.size() > kMaxBytes)
        return std::nullopt;
    ParseOnce(repaired, root);
    return root;
}

// For example "a=1&b=2&amp;c=3" becomes "a=1&amp;b=2&amp;c=3". Named entities other than XML's own
// five are escaped too: "&nbsp;" becomes "&amp;nbsp;".
QByteArray CXmlNode::EscapeBareAmpersands(const QByteArray& xml)
{
    static const QRegularExpression bare(
        QStringLiteral("&(?!(?:amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);)"));
    return QString::fromUtf8(xml).replace(bare, QStringLiteral("&amp;")).toUtf8();
}
