#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QMovie;

// The waiting overlay laid over a disabled page: the skin's animated picture centred on a child widget
// that always covers its host.
class CLoadingOverlay
{
public:
    CLoadingOverlay(QWidget* host, QBoxLayout* layout);
    ~CLoadingOverlay();

    QWidget* front() const { return m_front; }
    QLabel* picture() const { return m_picture; }
    QMovie* movie() const { return m_movie; }

    void cover(const QSize& size);
    void raise();

private:
    QWidget* m_front;
    QLabel* m_picture;
    QMovie* m_movie;
};
