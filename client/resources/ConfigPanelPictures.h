#pragma once

#include <QStringList>

class QPainter;
class QRectF;

// The glyphs of the configuration window's panel buttons, drawn like the home page's.
QStringList panelGlyphNames();
// Draws the glyph of the name in white into the square r; false for a name it does not know.
bool drawPanelGlyph(QPainter& p, const QString& name, const QRectF& r);
