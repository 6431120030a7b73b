#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QRect>
#include <QString>

class TiXmlDocument;

// One decoder placed on the TV wall; right and bottom are inclusive.
struct DECODER_WND
{
    int32_t lDeviceID = 0;
    QRect rtWnd;
    QString strName;
};

// One TV wall layout. Owns its decoders.
struct PREPROGRAM
{
    PREPROGRAM() = default;
    PREPROGRAM(const PREPROGRAM&) = delete;
    PREPROGRAM& operator=(const PREPROGRAM&) = delete;
    ~PREPROGRAM() { qDeleteAll(wnd); }

    int32_t nID = 0;
    bool bUse = false;
    QString chName;
    QList<DECODER_WND*> wnd;
};

// The user's TV wall schemes and their file. Results are 0 on success, negative on failure.
class CXmlDecoderPreProgramManager
{
public:
    enum Code
    {
        Ok = 0,
        InvalidParam = -101,
        LoadFailed = -102,
        NoRoot = -201,
        MissingNumber = -401,
        MissingName = -402,
    };

    CXmlDecoderPreProgramManager() = default;
    virtual ~CXmlDecoderPreProgramManager();
    CXmlDecoderPreProgramManager(const CXmlDecoderPreProgramManager&) = delete;
    CXmlDecoderPreProgramManager& operator=(const CXmlDecoderPreProgramManager&) = delete;

    // Replaces the schemes by the file's. A file that exists but cannot be read is moved aside to
    // setAsideFile(), so the next save does not overwrite it.
    int loadFile(const QString& path);
    int saveFile();
    int formStream(const char* text);
    // Prints the document into the buffer, always terminated; adds the characters written to *count.
    int toStream(char* buffer, int capacity, int* count);

    PREPROGRAM* AddPreProgram(const QString& name);
    bool DelPreProgram(int id);
    PREPROGRAM* GetPreProgram(const QString& name);
    PREPROGRAM* GetPreProgram(int id);
    bool IsNameExist(const QString& name);
    QMap<int, PREPROGRAM*>* GetPreProgramMap() { return &m_PreProgramMap; }
    void clear();

    int nextId() const { return m_nMaxId; }
    QString errorMessage() const { return _errorMsg; }
    // Where the last unreadable file was moved; empty when none was.
    QString setAsideFile() const { return m_setAside; }

private:
    int parseXmlInside(const TiXmlDocument& doc);
    int packetXmlInside(TiXmlDocument& doc) const;
    void setAside();

    QMutex m_Mutex;
    QString _szFile;
    QMap<int, PREPROGRAM*> m_PreProgramMap;
    int32_t m_nMaxId = 1;
    QString _errorMsg;
    QString m_setAside;
};
