// The smallest Qt widget program: one window with one button, nothing of our own. The UI
// Automation tests walk it as they walk the gadget, to tell what Wine and Qt do from what we do.
#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("Press"), &window));
    window.resize(160, 60);
    window.show();
    return app.exec();
}
