#pragma once

#include <QMimeData>
#include <QStringList>

// The payload of a channel dragged onto a map: format "id" holds "<device>_<channel>". It claims
// its two own formats even before data is set.
class MyMimeData : public QMimeData
{
    Q_OBJECT
public:
    MyMimeData();

    bool hasFormat(const QString& mimetype) const override;
    void setMimeDateNode(const void* node) { mimedate = node; }

private:
    const void* mimedate = nullptr;
    QStringList myFormats;
};
