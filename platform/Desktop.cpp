/*
 * Backs the desktop interfaces with Qt's application-wide objects and, for ending the process, the
 * C runtime. The screen methods ask QGuiApplication afresh on each call and cache nothing, so a
 * screen plugged in later shows up in the next answer. The clipboard, the screens and the
 * program's path need the application object to exist first.
 */
#include "platform/Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

void QtClipboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

QSize QtScreens::primarySize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the caller still gets a non-empty size.
    return screen ? screen->geometry().size() : QSize(640, 480);
}

QRect QtScreens::primaryGeometry() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

QList<QRect> QtScreens::geometries() const
{
    QList<QRect> result;
    for (const QScreen *screen : QGuiApplication::screens())
        result.append(screen->geometry());
    return result;
}

QList<QRect> QtScreens::availableGeometries() const
{
    QList<QRect> result;
    for (const QScreen *screen : QGuiApplication::screens())
        result.append(screen->availableGeometry());
    return result;
}

void QtMousePointer::setBusy()
{
    if (m_busy++ == 0)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtMousePointer::setDefault()
{
    // The default pointer: every busy request ends here at once.
    for (; m_busy > 0; --m_busy)
        QApplication::restoreOverrideCursor();
}

QString RunningProgramLocation::directory() const
{
    // applicationFilePath() resolves the links to the program file itself.
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // canonicalFilePath() is empty when the file no longer exists, for example after the running
    // program was deleted; the unresolved path then serves instead.
    const QString folder = QFileInfo(file.isEmpty() ? QCoreApplication::applicationFilePath() : file).absolutePath();
    return QDir::toNativeSeparators(folder);
}

void ImmediateExit::endNow(int status)
{
    // _Exit() runs no destructors or atexit handlers and need not flush stdio, so buffered output
    // could be lost without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
