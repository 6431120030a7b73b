/*
 * Shows a crash report, optionally with a description by the user, and can start the program
 * again. Both buttons end in close(), which writes the report to the debug output only when the
 * box is ticked.
 */
#include "Zodrel.h"

#include <QDebug>
#include <QPixmap>
#include <QProcess>

namespace {
constexpr int kCrySize = 40;
}

Zodrel::Zodrel(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    ui.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Matches a box that starts unticked; afterwards the box's signal shows and hides the field.
    ui.textEditDescription->hide();
    ui.labelCry->setPixmap(QPixmap(QStringLiteral(":/Resources/cry.png")));
    ui.labelCry->setFixedSize(kCrySize, kCrySize);
    ui.labelCry->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(ui.checkBoxSendReport, &QCheckBox::stateChanged, this, &Zodrel::onCheckSendReportStateChanged);
    connect(ui.pushButtonCancel, &QPushButton::clicked, this, &Zodrel::close);
    connect(ui.pushButtonRestartApp, &QPushButton::clicked, this, &Zodrel::onRestartApp);
}

void Zodrel::setAppFatalInfo(const QString& programPath, const QString& report)
{
    m_restartTarget = programPath;
    m_report = report;
    ui.textEditErrorCode->setPlainText(report);
}

void Zodrel::onCheckSendReportStateChanged(int state)
{
    ui.textEditDescription->setVisible(state == Qt::Checked);
}

void Zodrel::close()
{
    if (ui.checkBoxSendReport->isChecked())
        qDebug().noquote() << m_report + QStringLiteral("\n") + ui.textEditDescription->toPlainText();
    QDialog::close();
}

void Zodrel::onRestartApp()
{
    qDebug().noquote() << QStringLiteral("restart app :") + m_restartTarget;
    // Started detached, so the new program does not end with this dialog. It is started before the
    // close, with no arguments.
    QProcess::startDetached(m_restartTarget, {});
    close();
}
