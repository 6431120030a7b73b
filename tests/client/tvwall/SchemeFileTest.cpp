/*
 * Tests how the scheme manager reads and writes its XML. Schemes are built in memory or parsed
 * from text, then checked through the saved bytes, through a second manager that loads them, or
 * through the map of ids. An error code does not mean that nothing was read: a faulty entry is
 * left out and reported while its neighbours stay, but text that is not well-formed yields no
 * schemes. A path has to be given to loadFile() before saveFile() can work, and it is kept even
 * when that load fails.
 */
#include "WidgetTestKit.h"

#include "tvwall/CXmlDecoderPreProgramManager.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

// A file that is missing or cannot be opened gives an empty array, so a check on its content fails
// instead of crashing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, not the calling test. The file is closed on return, so
// the text can be read back at once.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Appends straight to the scheme's list without going through the scene, which lets a test add
// entries with an empty rectangle or a negative device id.
DECODER_WND* place(PREPROGRAM* scheme, int device, const QString& name, const QRect& at)
{
    auto* wnd = new DECODER_WND;
    wnd->lDeviceID = device;
    wnd->strName = name;
    wnd->rtWnd = at;
    scheme->wnd.append(wnd);
    return wnd;
}

class SchemeFileTest : public WidgetTest
{
protected:
    QString file() const { return home() + QStringLiteral("/DecoderXml.xml"); }
};

TEST_F(SchemeFileTest, SchemesRoundTripAndNewIdsStayFree)
{
    CXmlDecoderPreProgramManager schemes;
    // The file does not exist yet: the load fails and there is nothing to move aside, but the path
    // is now set for the save below.
    EXPECT_EQ(schemes.loadFile(file()), CXmlDecoderPreProgramManager::LoadFailed);
    EXPECT_TRUE(schemes.setAsideFile().isEmpty());
    ASSERT_EQ(schemes.saveFile(), 0);
    EXPECT_EQ(readFile(file()), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<PPRPROGRAM>\n"
                                           "    <GLOBAL index=\"1\" />\n</PPRPROGRAM>\n"));

    PREPROGRAM* hall = schemes.AddPreProgram(QStringLiteral("Hall"));
    // A name already taken gets a number: the second Hall becomes "Hall 1" and the third "Hall 2",
    // while the ids simply count up.
    EXPECT_EQ(schemes.AddPreProgram(QStringLiteral("Hall"))->chName, QStringLiteral("Hall 1"));
    PREPROGRAM* third = schemes.AddPreProgram(QStringLiteral("Hall"));
    EXPECT_EQ(third->chName, QStringLiteral("Hall 2"));
    EXPECT_EQ(third->nID, 3);
    // Holds a non-ASCII letter and the five characters XML has to escape, so the round trip covers
    // both encoding and escaping.
    PREPROGRAM* north = schemes.AddPreProgram(QStringLiteral("Nordsaal \u00c4 <\"&'>"));
    north->bUse = true;
    place(north, 7, QStringLiteral("Dec \u00f6"), QRect(QPoint(10, 20), QPoint(109, 99)));
    // Neither this entry nor the next is written out: one has no rectangle, the other no valid
    // device id.
    place(north, 8, QStringLiteral("unplaced"), QRect());
    place(north, -1, QStringLiteral("no device"), QRect(0, 0, 50, 50));
    place(hall, 9, QStringLiteral("edge"), QRect(QPoint(1950, 900), QPoint(2049, 979)));
    EXPECT_FALSE(schemes.DelPreProgram(99));
    EXPECT_TRUE(schemes.DelPreProgram(2));
    // No saveFile() comes between the changes and this read, so the manager writes the file itself
    // while schemes are being changed. The index is 5 because ids 1 to 4 were handed out.
    const QByteArray written = readFile(file());
    EXPECT_TRUE(written.contains("<GLOBAL index=\"5\" />"));
    EXPECT_FALSE(written.contains("unplaced"));
    EXPECT_FALSE(written.contains("no device"));
    EXPECT_FALSE(written.contains("\r"));

    CXmlDecoderPreProgramManager again;
    ASSERT_EQ(again.loadFile(file()), 0);
    // The deleted id 2 leaves a gap that is not filled again; the next new scheme gets 5.
    ASSERT_EQ(again.GetPreProgramMap()->keys(), (QList<int>{1, 3, 4}));
    PREPROGRAM* back = again.GetPreProgram(4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->chName, north->chName);
    EXPECT_TRUE(back->bUse);
    EXPECT_FALSE(again.GetPreProgram(1)->bUse);
    ASSERT_EQ(back->wnd.size(), 1);
    EXPECT_EQ(back->wnd[0]->lDeviceID, 7);
    EXPECT_EQ(back->wnd[0]->strName, QStringLiteral("Dec \u00f6"));
    EXPECT_EQ(back->wnd[0]->rtWnd, QRect(QPoint(10, 20), QPoint(109, 99)));
    EXPECT_EQ(again.GetPreProgram(1)->wnd[0]->rtWnd.right(), 2049);
    EXPECT_EQ(again.GetPreProgram(QStringLiteral("Hall 2")), again.GetPreProgram(3));
    EXPECT_EQ(again.AddPreProgram(QStringLiteral("x"))->nID, 5);

    // A counter below the ids in use (or none at all) never hands out a used id.
    for (const char* global : {"<GLOBAL index=\"2\" />", ""}) {
        // With id 7 in use, a counter of 2 and a missing counter both have to lead to 7 + 1 = 8.
        writeFile(file(), QByteArray("<PPRPROGRAM><PROGRAM id=\"7\" name=\"A\" used=\"0\" />") + global +
                              "</PPRPROGRAM>");
        CXmlDecoderPreProgramManager counted;
        ASSERT_EQ(counted.loadFile(file()), 0) << global;
        EXPECT_EQ(counted.AddPreProgram(QStringLiteral("B"))->nID, 8) << global;
    }
}

TEST_F(SchemeFileTest, ReadFailuresKeepTheGoodEntries)
{
    struct Case
    {
        QByteArray text;
        int code;
        QList<int> ids;
        const char* message;
    };
    const char* good =
        "<PROGRAM id=\"5\" name=\"Good\" used=\"1\"><WND devID=\"3\" name=\"d\" left=\"0\" top=\"0\" "
        "right=\"99\" bottom=\"79\" /></PROGRAM>";
    const QByteArray g(good);
    // A missing number (id, used, index) gives -401 and a missing scheme name -402. An empty name
    // gives no error, yet its scheme is dropped as well. The good scheme comes after the faulty
    // one, so its presence shows that reading went on.
    const Case cases[] = {
        {"<PPRPROGRAM", -102, {}, "Document Parse Data Failed, Maybe Invalid XML Format"},
        {"<OTHER />", -201, {}, ""},
        {"<PPRPROGRAM><PROGRAM name=\"A\" used=\"0\" />" + g + "</PPRPROGRAM>", -401, {5}, ""},
        {"<PPRPROGRAM><PROGRAM id=\"1\" name=\"A\" />" + g + "</PPRPROGRAM>", -401, {5}, ""},
        {"<PPRPROGRAM><PROGRAM id=\"1\" used=\"0\" />" + g + "</PPRPROGRAM>", -402, {5}, ""},
        {"<PPRPROGRAM><PROGRAM id=\"1\" name=\"\" used=\"0\" />" + g + "</PPRPROGRAM>", 0, {5}, ""},
        {"<PPRPROGRAM>" + g + "<GLOBAL /></PPRPROGRAM>", -401, {5}, ""},
    };
    for (const Case& c : cases) {
        CXmlDecoderPreProgramManager schemes;
        EXPECT_EQ(schemes.formStream(c.text.constData()), c.code) << c.text.constData();
        EXPECT_EQ(schemes.GetPreProgramMap()->keys(), c.ids) << c.text.constData();
        EXPECT_EQ(schemes.errorMessage(), QLatin1String(c.message)) << c.text.constData();
    }
    // A decoder without its name or an edge is dropped, its neighbours stay.
    for (const auto& [wnd, code] :
         {std::pair{"<WND name=\"x\" left=\"0\" top=\"0\" right=\"1\" bottom=\"1\" />", -402},
          std::pair{"<WND devID=\"4\" name=\"x\" left=\"0\" top=\"0\" right=\"1\" />", -401}}) {
        // The faulty decoder comes first here too. A missing devID gives -402, a missing bottom
        // edge -401.
        CXmlDecoderPreProgramManager schemes;
        const QByteArray text = QByteArray("<PPRPROGRAM><PROGRAM id=\"5\" name=\"Good\" used=\"1\">") + wnd +
                                "<WND devID=\"3\" name=\"d\" left=\"0\" top=\"0\" right=\"9\" bottom=\"9\" />"
                                "</PROGRAM></PPRPROGRAM>";
        EXPECT_EQ(schemes.formStream(text.constData()), code) << wnd;
        ASSERT_NE(schemes.GetPreProgram(5), nullptr);
        ASSERT_EQ(schemes.GetPreProgram(5)->wnd.size(), 1) << wnd;
        EXPECT_EQ(schemes.GetPreProgram(5)->wnd[0]->lDeviceID, 3);
    }

    CXmlDecoderPreProgramManager schemes;
    // A null text, a save without a path and a load with an empty path share the code -101.
    EXPECT_EQ(schemes.formStream(nullptr), -101);
    EXPECT_EQ(schemes.errorMessage(), QStringLiteral("Invalid Param"));
    EXPECT_EQ(schemes.saveFile(), -101);
    EXPECT_EQ(schemes.loadFile(QString()), -101);
    // The same fragment is accepted once the expected root element surrounds it.
    ASSERT_EQ(schemes.formStream(good), -201);
    ASSERT_EQ(schemes.formStream(("<PPRPROGRAM>" + g + "</PPRPROGRAM>").constData()), 0);
    char buffer[4096];
    int count = 0;
    ASSERT_EQ(schemes.toStream(buffer, sizeof buffer, &count), 0);
    // The count leaves out the terminating null.
    EXPECT_EQ(count, int(std::strlen(buffer)));
    EXPECT_TRUE(QByteArray(buffer).contains(
        "    <PROGRAM id=\"5\" name=\"Good\" used=\"1\">\n        <WND devID=\"3\""));
    count = 0;
    // Filled with a non-zero byte, so a length below 80 proves that the terminator was written
    // inside the space allowed. The count then gives the length of the shortened text.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(schemes.toStream(buffer, 80, &count), -102);
    EXPECT_EQ(schemes.errorMessage(), QStringLiteral("Document to String Failed"));
    EXPECT_LT(std::strlen(buffer), 80u);
    EXPECT_EQ(count, int(std::strlen(buffer)));
}

// A file that cannot be read is moved aside whole, so saving the (empty) schemes loses nothing of it.
TEST_F(SchemeFileTest, UnreadableFileIsKeptAsideNotOverwritten)
{
    // The scheme in front of the broken bytes is complete, but unlike a faulty entry in
    // well-formed XML, a parse failure discards it too.
    const QByteArray hostile =
        "<PPRPROGRAM><PROGRAM id=\"1\" name=\"Kept\" used=\"1\"><WND devID=\"3\" name=\"a\" "
        "left=\"0\" top=\"0\" right=\"9\" bottom=\"9\" /></PROGRAM>\x01\xff<<<";
    writeFile(file(), hostile);
    CXmlDecoderPreProgramManager schemes;
    EXPECT_EQ(schemes.loadFile(file()), -102);
    EXPECT_TRUE(schemes.GetPreProgramMap()->isEmpty());
    const QString aside = schemes.setAsideFile();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_EQ(readFile(aside), hostile);
    schemes.AddPreProgram(QStringLiteral("New"));
    ASSERT_EQ(schemes.saveFile(), 0);
    EXPECT_EQ(readFile(aside), hostile);
    EXPECT_TRUE(readFile(file()).contains("name=\"New\""));
    // The new file and the one set aside share the prefix, so 2 also shows that no further copy is
    // left behind.
    EXPECT_EQ(QDir(home()).entryList({QStringLiteral("DecoderXml.xml*")}, QDir::Files).size(), 2);
}

} // namespace
