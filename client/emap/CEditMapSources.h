#pragma once

#include "kit/CBoxDialog.h"

#include <functional>

class QLineEdit;
class QToolButton;

// The "Add Map" dialog: a picture path and a map name. Copying the picture and creating the map are
// the receiver's.
class CEditMapSources : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CEditMapSources(QWidget* parent = nullptr);

    void setFile(const QString& file);
    // Asks for a picture, then for the map's name; calls back once the operator confirmed both.
    static void askForMap(const std::function<void(const QString& file, const QString& name)>& added);

    QLineEdit* pathEdit() const { return m_filepath; }
    QLineEdit* nameEdit() const { return m_mapName; }

signals:
    void addMap(QString file, QString name);

public slots:
    void on_browse_clicked();
    void on_ok_clicked();
    void on_cancel_clicked() { reject(); }

private:
    QLineEdit* m_filepath;
    QLineEdit* m_mapName;
};

// The picture filter and caption of every map picture choice.
QString ChooseMapPicture(QWidget* parent);
