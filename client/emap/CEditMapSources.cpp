/*
 * Collects a picture path and a map name and hands them on through the addMap signal, changing no
 * map itself. askForMap is the usual way through: the file picker comes first, then the dialog
 * with the path filled in, and the callback runs when OK finds both fields filled. Cancelling
 * either step means no callback.
 */
#include "emap/CEditMapSources.h"

#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
constexpr int kNameLimit = 16;

QToolButton* controlButton(const QString& text, QSize least, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("NormalControlButton"));
    button->setText(text);
    button->setMinimumSize(least);
    return button;
}
} // namespace

// Returns an empty string when the operator cancels, which askForMap takes as the end of the whole
// request.
QString ChooseMapPicture(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QObject::tr("Browse"), QDir::currentPath(),
                                        QStringLiteral("*.png *.xpm *.jpg *.bmp"));
}

CEditMapSources::CEditMapSources(QWidget* parent) : CBoxDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName(QStringLiteral("BoxDialog_CEditMapSources"));
    setWindowTitle(tr("Add Map"));
    resize(545, 182);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(40, 60, 40, 20);
    grid->addWidget(new QLabel(tr("Picture"), this), 0, 0);
    m_filepath = new QLineEdit(this);
    // The path can only come from the picker or setFile, not from typing.
    m_filepath->setReadOnly(true);
    m_filepath->setMinimumHeight(25);
    grid->addWidget(m_filepath, 0, 1, 1, 3);
    QToolButton* browse = controlButton(tr("Browse"), QSize(100, 25), this);
    grid->addWidget(browse, 0, 4);
    grid->addWidget(new QLabel(tr("Name"), this), 1, 0);
    m_mapName = new QLineEdit(this);
    m_mapName->setMinimumHeight(25);
    m_mapName->setMaximumWidth(150);
    m_mapName->setMaxLength(kNameLimit);
    grid->addWidget(m_mapName, 1, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    QToolButton* ok = controlButton(tr("OK"), QSize(80, 25), this);
    QToolButton* cancel = controlButton(tr("Cancel"), QSize(80, 25), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 2, 0, 1, 5);

    connect(browse, &QToolButton::clicked, this, &CEditMapSources::on_browse_clicked);
    connect(ok, &QToolButton::clicked, this, &CEditMapSources::on_ok_clicked);
    connect(cancel, &QToolButton::clicked, this, &CEditMapSources::on_cancel_clicked);
    AnswerKeys(this, ok, cancel);
}

void CEditMapSources::setFile(const QString& file)
{
    m_filepath->setText(file);
}

void CEditMapSources::on_browse_clicked()
{
    // A cancelled choice empties the field, and on_ok_clicked then asks for a picture.
    m_filepath->setText(ChooseMapPicture(this));
}

// A missing field leaves the dialog open for another try. Otherwise the signal goes out before
// accept, and the dialog closes whatever the receiver makes of the values.
void CEditMapSources::on_ok_clicked()
{
    const QString file = m_filepath->text();
    const QString name = m_mapName->text();
    if (file.isEmpty()) {
        FancyMessageBox::showMessage(tr("The picture path is empty"));
        return;
    }
    if (name.isEmpty()) {
        FancyMessageBox::showMessage(tr("The picture name is empty"));
        return;
    }
    emit addMap(file, name);
    accept();
}

void CEditMapSources::askForMap(const std::function<void(const QString&, const QString&)>& added)
{
    const QString file = ChooseMapPicture(nullptr);
    if (file.isEmpty())
        return;
    CEditMapSources dialog;
    dialog.setFile(file);
    // The connection is direct, so the callback runs inside exec, while the dialog on the stack
    // still exists.
    connect(&dialog, &CEditMapSources::addMap, &dialog, added);
    dialog.exec();
}
