/*
 * Shows a small modal prompt for a name and keeps it open until the name passes the checks or the
 * user cancels. getText() is the entry point: it sets up a dialog, runs it and returns the text.
 * Characters are filtered by an event filter on the line edit, while emptiness and duplicates are
 * checked in accept().
 */
#include "tvwall/CInputDialog.h"

#include "kit/CMessageBox.h"
#include "kit/CSelectOnFocus.h"
#include "tvwall/CDecCofingPanel.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

CInputDialog::CInputDialog(CDecCofingPanel* parent) : CBoxDialog(parent), m_parent(parent)
{
    resize(243, 175);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(40, 60, 40, 20);
    m_prompt = new QLabel(this);
    m_text = new QLineEdit(this);
    m_ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    for (QWidget* w : {static_cast<QWidget*>(m_prompt), static_cast<QWidget*>(m_text),
                       static_cast<QWidget*>(m_ok), static_cast<QWidget*>(cancel)})
        w->setMinimumHeight(25);
    grid->addWidget(m_prompt, 0, 0, 1, 2);
    grid->addWidget(m_text, 1, 0, 1, 2);
    grid->addWidget(m_ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    setWindowTitle(tr("New Scheme"));
    setObjectName(QStringLiteral("BoxDialog_CInputDialog"));
    m_ok->setObjectName(QStringLiteral("NormalControlButton"));
    cancel->setObjectName(QStringLiteral("NormalControlButton"));
    m_text->installEventFilter(this);
    CSelectOnFocus::install(m_text);
    connect(m_ok, &QPushButton::clicked, this, &CInputDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CInputDialog::reject);
}

QString CInputDialog::getText(CDecCofingPanel* parent, const QString& title, const QString& label,
                              QLineEdit::EchoMode mode, const QString& text, bool* ok)
{
    // Lives on the stack, so its text must be read before the function returns.
    CInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.m_prompt->setText(label);
    dialog.m_text->setEchoMode(mode);
    dialog.m_text->setText(text);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    // The text comes back even after a cancel, so callers need ok to tell the two cases apart. ok
    // may be null.
    return dialog.m_text->text();
}

void CInputDialog::accept()
{
    const QString text = m_text->text();
    if (text.isEmpty()) {
        CMessageBox::warning(this, tr("Prompt"), tr("The scheme name can't be empty"), tr("OK"));
        return;
    }
    // Without a parent there is no list of schemes to compare with, and the check is skipped.
    if (m_parent && m_parent->getSechemeNameExisting(text)) {
        CMessageBox::warning(this, tr("Prompt"), tr("The scheme name already exists"), tr("OK"));
        return;
    }
    CBoxDialog::accept();
}

bool CInputDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        static const QString kRefused = QStringLiteral("\"*/:<>?\\|");
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // The length test matters: keys such as the arrows carry empty text, and contains() is
        // true for an empty string, so they would be swallowed as well. Returning true stops the
        // key before the line edit sees it.
        if (typed.size() == 1 && kRefused.contains(typed))
            return true;
    }
    return CBoxDialog::eventFilter(watched, event);
}
