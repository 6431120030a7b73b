/*
 * Builds a front widget over a host and centres an animated picture in the layout it is given. It
 * does not watch the host: the host has to call cover() when it is resized and raise() when other
 * children may lie above.
 */
#include "kit/CLoadingOverlay.h"

#include "kit/CStyleManager.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMovie>

namespace {
constexpr int kPictureSide = 124;
}

CLoadingOverlay::CLoadingOverlay(QWidget* host, QBoxLayout* layout)
    : m_front(new QWidget(host, Qt::WindowStaysOnTopHint)), m_picture(new QLabel(m_front)),
      // The movie has no parent; the overlay owns it.
      m_movie(new QMovie(CStyleManager::styleDir() + QStringLiteral("/image/loading_124_124.gif")))
{
    m_front->raise();
    m_front->setLayout(layout);
    layout->setAlignment(Qt::AlignCenter);

    m_picture->setObjectName(QStringLiteral("PageDisabledForwordPic"));
    m_picture->setFixedSize(kPictureSide, kPictureSide);
    m_picture->setBaseSize(kPictureSide, kPictureSide);
    m_picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // When the picture cannot be read, the label stays empty but keeps its fixed size, so the
    // layout is the same.
    if (m_movie->isValid()) {
        m_picture->setMovie(m_movie);
        m_movie->start();
    }
    layout->addWidget(m_picture, 0, Qt::AlignCenter);
}

CLoadingOverlay::~CLoadingOverlay()
{
    delete m_movie;
}

void CLoadingOverlay::cover(const QSize& size)
{
    m_front->resize(size);
}

void CLoadingOverlay::raise()
{
    m_front->raise();
}
