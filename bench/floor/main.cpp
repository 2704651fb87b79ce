#include "floor/FloorText.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

// The toolkit floor: the least a Qt 6 Widgets program does to be this gadget, one frameless
// 186 × 52 label whose text is set every 800 ms. What the gadget costs above it is its own.
namespace {

constexpr int widthPx = 186;
constexpr int heightPx = 52;
constexpr int refreshMs = 800;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QLabel label;
    label.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Its own title, so the probe can tell it from the gadget ("Form1").
    label.setWindowTitle(QStringLiteral("bench-floor"));
    label.setFixedSize(widthPx, heightPx);
    label.setAlignment(Qt::AlignCenter);
    label.setText(FloorText::now());

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, [&label] { label.setText(FloorText::now()); });
    timer.start(refreshMs);

    label.show();
    return app.exec();
}
