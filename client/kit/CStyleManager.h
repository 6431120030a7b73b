#pragma once

#include <QColor>
#include <QMap>
#include <QString>

// Skin colours by their fixed index; pages ask for them with CStyleManager::color.
enum SkinColor
{
    Color_StaticText = 0,
    Color_EditText = 1,
    Color_ButtonText = 2,
    Color_Border = 3,
    Color_DarkBorder = 4,
    Color_TitleTextColor = 5,
    Color_CtrlBack = 6,
    Color_VideoBack = 7,
    Color_Alarm = 8,
    Color_TitleBackBegin = 9,
    Color_TitleBackEnd = 10,
    Color_MainTitleBackBegin = 11,
    Color_MainTitleBackEnd = 12,
    Color_PlayBackTimeBack = 13,
    Color_HevloTimeWeekDayBack = 14,
    Color_RecordMannal = 15,
    Color_RecordRegular = 16,
    Color_RecordMotion = 17,
    Color_RecordIOAlarm = 18,
    Color_LoginTitleBackBegin = 19,
    Color_LoginTitleBackEnd = 20,
    Color_LoginTitlePartBack = 21,
    Color_LoginBack = 22,
    Color_VideoWidgetSelected = 23,
    Color_VideoWidgetUnSelected = 24,
    Color_WizardBack = 25,
    Color_MainBack = 26,
    Color_BoxDialogTitleBackBegin = 27,
    Color_BoxDialogTitleBackEnd = 28,
    Color_BoxDialogTitlePartBack = 29,
    Color_BoxDialogBack = 30,
    Color_BoxDialogTitleText = 31,
    Color_MessageBoxBack = 32,
    Color_TVWallSceneBack = 33,
    Color_MotionDetectAreaBack = 34,
    Color_FancyMessageBoxTitleTextColor = 35,
    Color_FancyMessageBoxTitleBackBegin = 36,
    Color_FancyMessageBoxTitleBackEnd = 37,
};

// The current skin: its folder, its named colours and its style sheet. Static only, GUI thread only.
class CStyleManager
{
public:
    CStyleManager() = delete;

    // Loads the skin folder "skin/<theme>" beside the program, the theme named by the settings.
    static void loadStyles();
    // Loads the skin of the given folder; loadStyles names the folder of the chosen theme.
    static void loadStylesFrom(const QString& skinDir);

    // Gives the application the loaded skin's style sheet, its colour names resolved.
    static void applyStyleSheet();

    static QString styleDir();
    static QColor color(int index);
    static void transStyles(QString& styleSheet);
    static void parseRGB(const QString& text, QColor& color);

private:
    static QString _styleDir;
    static QMap<QString, QString> m_styleMap;
    static QMap<int, QColor> m_colorMap;
    static const QColor m_baseColor;
};
