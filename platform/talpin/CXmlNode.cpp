#include "CXmlNode.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

std::optional<CXmlNode> ParseOnce(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    std::vector<CXmlNode> stack;
    std::optional<CXmlNode> root;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            CXmlNode node;
            node.ns = reader.namespaceUri().toString();
            node.name = reader.name().toString();
            for (const QXmlStreamAttribute& a : reader.attributes())
                node.attributes.emplace_back(a.name().toString(), a.value().toString());
            stack.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::Characters:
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
    if (reader.hasError() || !root)
        return std::nullopt;
    return root;
}

void Collect(const CXmlNode& node, const QString& uri, const QString& local,
             std::vector<const CXmlNode*>& out)
{
    for (const CXmlNode& c : node.children) {
        if (c.Is(uri, local))
            out.push_back(&c);
        Collect(c, uri, local, out);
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
    for (const CXmlNode& c : children) {
        if (c.Is(uri, local))
            return &c;
        if (const CXmlNode* found = c.Find(uri, local))
            return found;
    }
    return nullptr;
}

std::vector<const CXmlNode*> CXmlNode::FindAll(const QString& uri, const QString& local) const
{
    std::vector<const CXmlNode*> out;
    Collect(*this, uri, local, out);
    return out;
}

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

std::optional<CXmlNode> CXmlNode::Parse(const QByteArray& xml)
{
    if (std::optional<CXmlNode> root = ParseOnce(xml))
        return root;
    const QByteArray repaired = EscapeBareAmpersands(xml);
    if (repaired == xml)
        return std::nullopt;
    return ParseOnce(repaired);
}

QByteArray CXmlNode::EscapeBareAmpersands(const QByteArray& xml)
{
    static const QRegularExpression bare(
        QStringLiteral("&(?!(?:amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);)"));
    return QString::fromUtf8(xml).replace(bare, QStringLiteral("&amp;")).toUtf8();
}
