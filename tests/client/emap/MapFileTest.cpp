/*
 * Checks CMapFile against real files in a temporary folder that each test gets fresh. A map is
 * made in three steps, which addMap bundles: copyPicture puts the image into the pictures folder,
 * newMap makes an element with the next id, and LinkEndChild hangs it in the TinyXML tree. Tests
 * of persistence then call save(), load a second CMapFile on the same folder and compare bytes or
 * attributes. The last two tests start from damaged or hostile text and check that files outside
 * the pictures folder, and a map.xml that cannot be read, stay untouched.
 */
#include "emap/CMapFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tinyxml.h>

namespace {

// A file that cannot be opened reads as empty, so comparing with a non-empty text also proves that
// the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. A short write counts as a failure, because write() returns the
// number of bytes it took.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The exact text a file with two maps, a sub-map and a camera is written as.
const char kGolden[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<MapInfo>\n"
    "    <Maps>\n"
    "        <Map id=\"1\" pos=\"0:0\" name=\"Hall \xc3\xa9\" image=\"%1/maps/Hall \xc3\xa9.png\">\n"
    "            <Camera id=\"7_0\" type=\"1\" direction=\"0\" pos=\"-12:340\" />\n"
    "            <Map id=\"3\" pos=\"15:-4\" name=\"Desk\" image=\"%1/maps/Desk.png\" />\n"
    "        </Map>\n"
    "        <Map id=\"2\" pos=\"0:0\" name=\"Yard\" image=\"%1/maps/Yard.png\" />\n"
    "    </Maps>\n"
    "    <NextMap id=\"4\" />\n"
    "</MapInfo>\n";

class MapFileTest : public ::testing::Test
{
protected:
    // The source picture is seven bytes of text, not an image: the copy is checked byte for byte
    // and is never decoded here. The folder is deleted with m_dir when the fixture goes.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path();
        m_picture = m_folder + QStringLiteral("/source.png");
        ASSERT_TRUE(writeFile(m_picture, "picture"));
    }

    // Adds a map below the parent (a top-level map without one) as the page does.
    QString addMap(CMapFile& file, TiXmlElement* parent, const QString& name, const QPoint& pos = {})
    {
        // The copy comes first because newMap stores its path as the image attribute. Once linked,
        // the element belongs to the TinyXML tree and must not be deleted by the caller.
        const QString copy = file.copyPicture(m_picture, name);
        EXPECT_FALSE(copy.isEmpty()) << name.toStdString();
        TiXmlElement* map = file.newMap(name, copy, pos);
        if (!map)
            return QString();
        (parent ? parent : file.maps())->LinkEndChild(map);
        return CMapFile::attribute(map, "id");
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_picture;
};

TEST_F(MapFileTest, NewFileHasEmptyMapsAndFirstId)
{
    CMapFile file(m_folder);
    ASSERT_TRUE(file.load());
    // There is no save() before this, so load() itself writes the empty skeleton when the folder
    // has no map.xml yet.
    EXPECT_EQ(readAll(file.path()), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<MapInfo>\n"
                                               "    <Maps />\n    <NextMap id=\"1\" />\n</MapInfo>\n"));
    EXPECT_EQ(file.nextMapId(), 1);
}

TEST_F(MapFileTest, WritesElementsAndAttributesInTheirOrderAndReadsThemBack)
{
    CMapFile file(m_folder);
    ASSERT_TRUE(file.load());
    EXPECT_EQ(addMap(file, nullptr, QStringLiteral("Hall \u00e9")), QStringLiteral("1"));
    EXPECT_EQ(addMap(file, nullptr, QStringLiteral("Yard")), QStringLiteral("2"));
    TiXmlElement* hall = file.topLevelMap(QStringLiteral("1"));
    ASSERT_NE(hall, nullptr);
    auto* camera = new TiXmlElement("Camera");
    camera->SetAttribute("id", "7_0");
    camera->SetAttribute("type", "1");
    camera->SetAttribute("direction", "0");
    camera->SetAttribute("pos", CMapFile::posText(QPoint(-12, 340)).toStdString());
    hall->LinkEndChild(camera);
    // Ids follow the order of creation, not the place in the document: Desk gets 3 although it is
    // written inside Hall, before Yard with its 2.
    EXPECT_EQ(addMap(file, hall, QStringLiteral("Desk"), QPoint(15, -4)), QStringLiteral("3"));
    ASSERT_TRUE(file.save());

    // One arg() call fills in all three %1 places, as QString replaces every occurrence of the
    // lowest-numbered marker.
    const QByteArray golden = QString::fromUtf8(kGolden).arg(m_folder).toUtf8();
    EXPECT_EQ(readAll(file.path()), golden);

    // Read back and written again, nothing changes.
    CMapFile again(m_folder);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(CMapFile::attribute(again.topLevelMap(QStringLiteral("1")), "name"),
              QStringLiteral("Hall \u00e9"));
    EXPECT_EQ(CMapFile::readPos(again.topLevelMap(QStringLiteral("1"))->FirstChildElement("Camera")),
              QPoint(-12, 340));
    ASSERT_TRUE(again.save());
    EXPECT_EQ(readAll(again.path()), golden);

    // The outside check for well-formed XML runs only where xmllint is installed; without it the
    // test still passes on the byte comparison.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), again.path()}), 0);
    }
}

TEST_F(MapFileTest, IdsAdvanceAndAreNeverReused)
{
    CMapFile file(m_folder);
    ASSERT_TRUE(file.load());
    EXPECT_EQ(addMap(file, nullptr, QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(addMap(file, nullptr, QStringLiteral("b")), QStringLiteral("2"));
    // Removing the newest map leaves its id spent.
    TiXmlElement* b = file.topLevelMap(QStringLiteral("2"));
    // The picture has to go before the element: RemoveChild deletes b, so b must not be used after
    // it.
    ASSERT_TRUE(file.removePicture(b));
    file.maps()->RemoveChild(b);
    ASSERT_TRUE(file.save());
    CMapFile reloaded(m_folder);
    ASSERT_TRUE(reloaded.load());
    // The saved counter decides, not the highest id left: only map 1 remains, yet the next id is
    // 3.
    EXPECT_EQ(reloaded.nextMapId(), 3);
    EXPECT_EQ(addMap(reloaded, nullptr, QStringLiteral("c")), QStringLiteral("3"));
    EXPECT_EQ(reloaded.nextMapId(), 4);
}

TEST_F(MapFileTest, PictureCopiesStayInsideThePicturesFolder)
{
    CMapFile file(m_folder);
    ASSERT_TRUE(file.load());
    struct Case
    {
        QString name;
        QString expected;
    };
    // Dots and separators each become an underscore, so the six characters of "../../" turn into
    // six underscores and the name can no longer climb out of the folder.
    const Case cases[] = {
        {QStringLiteral("Floor 2"), QStringLiteral("Floor 2.png")},
        {QStringLiteral("../../escape"), QStringLiteral("______escape.png")},
        {QStringLiteral("a/b\\c"), QStringLiteral("a_b_c.png")},
    };
    for (const Case& c : cases) {
        const QString copy = file.copyPicture(m_picture, c.name);
        EXPECT_EQ(copy, file.picturesFolder() + c.expected) << c.name.toStdString();
        EXPECT_EQ(readAll(copy), QByteArray("picture"));
    }
    // The destination exists: the copy fails and the old picture stays.
    EXPECT_TRUE(file.copyPicture(m_picture, QStringLiteral("Floor 2")).isEmpty());
    // The copies sit in the pictures subfolder, so the user folder itself lists just the map file
    // and the source.
    const QStringList files{QStringLiteral("map.xml"), QStringLiteral("source.png")};
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files), files);
}

TEST_F(MapFileTest, HostileFileDeletesNothingOutsideAndNeverCrashes)
{
    const QString outside = m_folder + QStringLiteral("/keep.txt");
    ASSERT_TRUE(writeFile(outside, "keep"));
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/maps")));
    const QString inside = m_folder + QStringLiteral("/maps/mine.png");
    ASSERT_TRUE(writeFile(inside, "mine"));
    // The three images try an absolute path, a path that begins with the pictures folder but
    // climbs out through "..", and a relative name. The two-argument arg() fills both markers in
    // one pass, so a marker-like text inside a path is not replaced again.
    const QByteArray text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><MapInfo><Maps>"
                                           "<Map id=\"1\" image=\"%1\" pos=\"99999999999999999999:-3\"/>"
                                           "<Map id=\"2\" image=\"%2/maps/../keep.txt\" pos=\"abc\"/>"
                                           "<Map id=\"3\" image=\"keep.txt\" pos=\"5\"/>"
                                           "<Map name=\"no id\"/><Map id=\"4\"/>"
                                           "</Maps><NextMap id=\"2147483647\"/></MapInfo>")
                                .arg(outside, m_folder)
                                .toUtf8();
    ASSERT_TRUE(writeFile(m_folder + QStringLiteral("/map.xml"), text));
    CMapFile file(m_folder);
    ASSERT_TRUE(file.load());

    TiXmlElement* maps = file.maps();
    int removed = 0;
    QList<QPoint> positions;
    for (TiXmlElement* map = maps->FirstChildElement("Map"); map; map = map->NextSiblingElement("Map")) {
        removed += file.removePicture(map) ? 1 : 0;
        positions << CMapFile::readPos(map);
    }
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(readAll(outside), QByteArray("keep"));
    EXPECT_EQ(readAll(inside), QByteArray("mine"));
    // Each coordinate is read by itself and becomes 0 when it is no int or is absent: the
    // oversized x gives 0 while its y stays -3, and "5" without a colon gives (5, 0).
    EXPECT_EQ(positions, (QList<QPoint>{{0, -3}, {0, 0}, {5, 0}, {0, 0}, {0, 0}}));
    // An id that cannot advance is never handed out.
    EXPECT_EQ(file.nextMapId(), -1);
    EXPECT_EQ(file.newMap(QStringLiteral("x"), inside, {}), nullptr);
    // Steps to the fourth map, the one with a name but no id.
    EXPECT_FALSE(CMapFile::hasId(maps->FirstChildElement("Map")
                                     ->NextSiblingElement("Map")
                                     ->NextSiblingElement("Map")
                                     ->NextSiblingElement("Map")));

    // Its own picture it does delete.
    auto* own = new TiXmlElement("Map");
    own->SetAttribute("image", inside.toStdString());
    maps->LinkEndChild(own);
    EXPECT_TRUE(file.removePicture(own));
    EXPECT_FALSE(QFile::exists(inside));
}

TEST_F(MapFileTest, UnreadableFilesGiveNoDocument)
{
    const QByteArray deep =
        QByteArray("<MapInfo>") + QByteArray("<Map id=\"1\">").repeated(200) + "</MapInfo>";
    const QByteArray cases[] = {"<MapInfo><Maps>", "not xml at all", deep};
    for (const QByteArray& text : cases) {
        ASSERT_TRUE(writeFile(m_folder + QStringLiteral("/map.xml"), text));
        CMapFile file(m_folder);
        EXPECT_FALSE(file.load()) << text.left(40).toStdString();
        EXPECT_EQ(file.maps(), nullptr);
        EXPECT_EQ(file.nextMapId(), -1);
        // A failed load leaves no document, and save() then refuses to write. This is what keeps
        // the user's unreadable map.xml from being replaced by an empty one, as the byte
        // comparison below confirms.
        EXPECT_FALSE(file.save());
        EXPECT_EQ(readAll(file.path()), text);
    }
    // A user folder that does not exist yet: nothing is created and nothing loads.
    CMapFile missing(m_folder + QStringLiteral("/nobody"));
    // Unlike an existing folder without a map.xml, where load() succeeds, a missing folder makes
    // it fail.
    EXPECT_FALSE(missing.load());
}

} // namespace
