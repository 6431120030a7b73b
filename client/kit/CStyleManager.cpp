/*
 * A load reads the name and value pairs of skin.xml into m_styleMap, then turns the names in
 * kLoadOrder into colours in m_colorMap under their fixed indexes. color() answers from the second
 * map, while applyStyleSheet puts the raw texts of the first into style.ss. A load therefore has
 * to come before either; without one color() gives the fall-back and there is no skin folder to
 * read the sheet from.
 */
#include "kit/CStyleManager.h"

#include "ini/CMainIni.h"

#include <QApplication>
#include <QFile>
#include <tinyxml.h>

#include <iterator>

namespace {
struct ColorName
{
    int index;
    const char* name;
};

// In load order: a colour that is missing or does not parse takes the one loaded before it.
const ColorName kLoadOrder[] = {
    {Color_StaticText, "#StaticText"},
    {Color_ButtonText, "#ButtonText"},
    {Color_TitleBackBegin, "#TitleBackBegin"},
    {Color_TitleBackEnd, "#TitleBackEnd"},
    {Color_MainTitleBackBegin, "#MainTitleBackBegin"},
    {Color_MainTitleBackEnd, "#MainTitleBackEnd"},
    {Color_LoginBack, "#LoginBack"},
    {Color_VideoWidgetSelected, "#VideoWidgetSelected"},
    {Color_VideoWidgetUnSelected, "#VideoWidgetUnSelected"},
    {Color_Border, "#Border"},
    {Color_DarkBorder, "#DarkBorder"},
    {Color_TitleTextColor, "#TitleTextColor"},
    {Color_RecordMannal, "#RecordMannal"},
    {Color_RecordRegular, "#RecordRegular"},
    {Color_RecordMotion, "#RecordMotion"},
    {Color_RecordIOAlarm, "#RecordIOAlarm"},
    {Color_LoginTitleBackBegin, "#LoginTitleBackBegin"},
    {Color_LoginTitleBackEnd, "#LoginTitleBackEnd"},
    {Color_LoginTitlePartBack, "#LoginTitlePartBack"},
    {Color_HevloTimeWeekDayBack, "#RecordPanWeekDaytTimeBack"},
    {Color_WizardBack, "#WizardBack"},
    {Color_MainBack, "#MainBack"},
    {Color_BoxDialogTitleBackBegin, "#BoxDialogTitleBackBegin"},
    {Color_BoxDialogTitleBackEnd, "#BoxDialogTitleBackEnd"},
    {Color_BoxDialogTitlePartBack, "#BoxDialogTitlePartBack"},
    {Color_BoxDialogBack, "#BoxDialogBack"},
    {Color_BoxDialogTitleText, "#BoxDialogTitleText"},
    {Color_MessageBoxBack, "#MessageBoxBack"},
    {Color_TVWallSceneBack, "#TVWallSceneBack"},
    {Color_PlayBackTimeBack, "#PlayBackTimeBack"},
    {Color_MotionDetectAreaBack, "#MotionDetectAreaBack"},
    {Color_FancyMessageBoxTitleTextColor, "#FancyMessageBoxTitleTextColor"},
    {Color_FancyMessageBoxTitleBackBegin, "#FancyMessageBoxTitleBackBegin"},
    {Color_FancyMessageBoxTitleBackEnd, "#FancyMessageBoxTitleBackEnd"},
};

// Digits that do not parse count as 0, so "#GG8000" becomes 0, 128, 0 and is still a valid colour.
int hexPair(const QString& text, int from)
{
    bool ok = false;
    const int value = text.mid(from, 2).toInt(&ok, 16);
    return ok ? value : 0;
}
} // namespace

QString CStyleManager::_styleDir;
QMap<QString, QString> CStyleManager::m_styleMap;
QMap<int, QColor> CStyleManager::m_colorMap;
const QColor CStyleManager::m_baseColor(0, 0, 128);

void CStyleManager::loadStyles()
{
    loadStylesFrom(QCoreApplication::applicationDirPath() + QStringLiteral("/skin/") +
                   CMainIni::currentThemeName());
}

void CStyleManager::loadStylesFrom(const QString& skinDir)
{
    _styleDir = skinDir;
    const QByteArray path = QFile::encodeName(_styleDir + QStringLiteral("/skin.xml"));
    TiXmlDocument doc;
    // On failure the folder is already the new one, but both maps keep what they held before.
    if (!doc.LoadFile(path.constData()) || doc.RootElement() == nullptr)
        return;

    if (const TiXmlElement* colors = doc.RootElement()->FirstChildElement("Color")) {
        for (const TiXmlElement* e = colors->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            const char* name = e->Attribute("name");
            const char* value = e->Attribute("value");
            if (name != nullptr && value != nullptr)
                m_styleMap.insert(QString::fromUtf8(name), QString::fromUtf8(value));
        }
    }

    // It starts invalid, so names missing before the first readable colour are stored invalid and
    // color() gives the fall-back for them.
    QColor carried;
    for (const ColorName& entry : kLoadOrder) {
        parseRGB(m_styleMap.value(QString::fromLatin1(entry.name)), carried);
        m_colorMap.insert(entry.index, carried);
    }
}

void CStyleManager::applyStyleSheet()
{
    QFile style(_styleDir + QStringLiteral("/style.ss"));
    QString sheet;
    // A sheet that cannot be opened leaves the text empty, and setting that removes the
    // application's current sheet.
    if (style.open(QIODevice::ReadOnly))
        sheet = QString::fromLatin1(style.readAll());
    transStyles(sheet);
    qApp->setStyleSheet(sheet);
}

QString CStyleManager::styleDir()
{
    return _styleDir;
}

QColor CStyleManager::color(int index)
{
    const auto it = m_colorMap.constFind(index);
    // Indexes that kLoadOrder does not list, such as Color_Alarm, are not in the map and get the
    // fall-back too.
    return it != m_colorMap.constEnd() && it->isValid() ? *it : m_baseColor;
}

void CStyleManager::transStyles(QString& styleSheet)
{
    // Ascending key order replaces a name before any longer name it begins.
    for (auto it = m_styleMap.constBegin(); it != m_styleMap.constEnd(); ++it)
        styleSheet.replace(it.key(), it.value(), Qt::CaseSensitive);
    // Comes last so that a skin value which itself holds @skinpath is resolved too.
    styleSheet.replace(QStringLiteral("@skinpath"), _styleDir);
}

// Text that is empty or of an unknown form leaves the colour as passed in, which is how
// loadStylesFrom carries the previous one forward. "#FF8000" gives 255, 128, 0.
void CStyleManager::parseRGB(const QString& text, QColor& color)
{
    if (text.isEmpty())
        return;
    QString value = text.trimmed();
    if (value.startsWith(QLatin1Char('#')) && value.size() == 7) {
        color = QColor(hexPair(value, 1), hexPair(value, 3), hexPair(value, 5), 255);
        return;
    }
    if (!value.left(3).startsWith(QStringLiteral("rgb"), Qt::CaseInsensitive))
        return;
    // "rgb(10, 20, 30)" becomes "rgb10, 20, 30", then three parts whose blanks toInt skips; an
    // "rgba" text with four parts is turned away by the count.
    value.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    const QStringList parts = value.mid(3).split(QLatin1Char(','));
    if (parts.size() != 3)
        return;
    int rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = parts[i].toInt();
    // Cleared before the range check, or rgb(300, 0, 0) would keep the carried colour.
    color = QColor();
    // An out-of-range component leaves the colour invalid, which color() answers with the fall-back.
    for (int c : rgb) {
        if (c < 0 || c > 255)
            return;
    }
    color.setRgb(rgb[0], rgb[1], rgb[2], 255);
}
