#include "platform/ServerCanvas.h"

// Windows keeps no pictures for a window's client: the toolkit's own repaint is the only path.
struct ServerCanvas::Native
{
};

std::unique_ptr<ServerCanvas> ServerCanvas::over(QWidget *, const QRect &)
{
    return nullptr;
}

bool ServerCanvas::available()
{
    return false;
}

ServerCanvas::ServerCanvas(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

ServerCanvas::~ServerCanvas() = default;

bool ServerCanvas::setPicture(const QImage &)
{
    return false;
}

void ServerCanvas::show(const QRect &, const QPoint &) {}

void ServerCanvas::flush() {}

bool ServerCanvas::isOver(const QWidget *, const QRect &) const
{
    return false;
}
