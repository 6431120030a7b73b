#pragma once

#include <QString>

class CDialogTitle;
class QDialog;
class QVBoxLayout;

// Makes a dialog a frameless window with the given outline and puts a title bar without a maximise
// button on top of its layout; closing the title rejects the dialog.
CDialogTitle* framePanel(QDialog* panel, QVBoxLayout* layout, const QString& outline);
