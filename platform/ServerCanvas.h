#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <memory>

class QWidget;

// A window of its own over part of a top-level window, drawn by the window system from one
// picture it keeps: once the picture is handed over, showing a part of it costs the program a
// few bytes of request instead of a repaint through the toolkit. The toolkit never draws into
// it, and whatever the toolkit draws beneath it stays hidden while it is there. Only where the
// window system keeps such pictures (X11); elsewhere none is made. Every request it makes is
// checked: those that make it and hand the picture over before it is shown, the copies of a
// shown one as the server answers them (failed()), so that a refused request never leaves a
// canvas over the label that shows no good picture.
class ServerCanvas : public QObject
{
    Q_OBJECT

public:
    // A canvas over deviceArea (device pixels of the top-level's own window), or nullptr where
    // it cannot show the toolkit's pixels exactly as they are.
    static std::unique_ptr<ServerCanvas> over(QWidget *topLevel, const QRect &deviceArea);
    // Whether canvases can be made at all here, before anything is drawn for one.
    static bool available();
    ~ServerCanvas() override;

    // The format a picture must have, in which the top-level's window keeps its pixels.
    static constexpr QImage::Format pictureFormat = QImage::Format_RGB32;

    // Hands the picture to the window system and shows the canvas; the program need not keep
    // the picture. False, and nothing shown, where the server refuses it or it is larger than
    // the server can address.
    bool setPicture(const QImage &picture);
    // Copies part of the picture into the canvas, at `to` in the canvas.
    void show(const QRect &from, const QPoint &to);
    // Sends what was asked so far.
    void flush();
    // Whether it still lies in this top-level's window (one the toolkit made anew takes its
    // children along).
    bool isOver(const QWidget *topLevel, const QRect &deviceArea) const;

Q_SIGNALS:
    // Some of the canvas was uncovered and must be shown again; as it keeps no pixels of its
    // own, all of it.
    void exposed();
    // The server refused one of the canvas's requests since the picture was handed over: what
    // it shows can no longer be trusted, and it shows nothing new from now on. Emitted from
    // within the toolkit's event dispatch: delete the canvas later, not in the slot itself.
    void failed();

private:
    struct Native;
    explicit ServerCanvas(std::unique_ptr<Native> native);
    std::unique_ptr<Native> m_native;
};
