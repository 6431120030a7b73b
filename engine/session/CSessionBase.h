#pragma once

#include <QString>

#include <cstdint>

// The key under which a module keeps a session: a text, a number (device id or login handle) and two
// sub-keys.
class CSessionBase
{
public:
    CSessionBase(const QString& strKey, int32_t lKey, int32_t nSubKey1, int32_t nSubKey2)
        : m_strKey(strKey), m_lKey(lKey), m_nSubKey1(nSubKey1), m_nSubKey2(nSubKey2)
    {}

    QString GetStrKey() const { return m_strKey; }
    int32_t GetLongKey() const { return m_lKey; }
    int32_t GetSubKey1() const { return m_nSubKey1; }
    int32_t GetSubKey2() const { return m_nSubKey2; }
    void SetStrKey(const QString& strKey) { m_strKey = strKey; }
    void SetLongKey(int32_t lKey) { m_lKey = lKey; }
    void SetSubKey1(int32_t nSubKey1) { m_nSubKey1 = nSubKey1; }
    void SetSubKey2(int32_t nSubKey2) { m_nSubKey2 = nSubKey2; }

protected:
    QString m_strKey;
    int32_t m_lKey;
    int32_t m_nSubKey1;
    int32_t m_nSubKey2;
};
