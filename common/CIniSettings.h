#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// An INI settings file whose file, group and key names match without regard to case, as the files
// written on other systems expect ("Config.ini" and "config.ini", "[Gui]" and "[GUI]" are one).
class CIniSettings
{
public:
    explicit CIniSettings(const QString& path);
    ~CIniSettings();

    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);
    bool contains(const QString& key) const;
    void remove(const QString& key);
    // Writes pending changes; false when the file could not be written.
    bool sync();

    QString fileName() const;

    // The existing file in the path's folder whose name matches without regard to case, else the path
    // with its name in lower case.
    static QString ResolveFile(const QString& path);

private:
    QString actualKey(const QString& key) const;

    std::unique_ptr<QSettings> m_settings;
};
