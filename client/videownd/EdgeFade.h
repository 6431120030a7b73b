#pragma once

class QObject;
class QPainter;
class QPropertyAnimation;
class QSize;
class QWidget;

// What the side bar and the fancy tab bar share: the fade to nothing when the pointer leaves, the
// arrow they show when shrunk and their place at the right edge of a host.
namespace EdgeFade {

constexpr int kFadeMs = 1000;

// An animation of the target's "fader" property that runs to 0 in kFadeMs.
QPropertyAnimation* makeFade(QObject* target);
// Starts the fade from the current opacity.
void startFade(QPropertyAnimation* fade, float from);
// Moves the widget so that it stands at the host's right edge, vertically centred.
void placeAtRightEdge(QWidget* widget, const QWidget* host, const QSize& size);
// Draws the arrow of a shrunk strip at its left, vertically centred.
void paintArrow(QPainter& painter, int stripHeight);

} // namespace EdgeFade
