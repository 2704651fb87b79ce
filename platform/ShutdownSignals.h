#pragma once

#include <QObject>

// Turns the operating system's requests to end the program (SIGTERM, SIGINT, SIGHUP; the
// console's close events on Windows) into a Qt signal on the user-interface thread, so that
// they close the main window through its normal shutdown.
class ShutdownSignals : public QObject
{
    Q_OBJECT

public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

Q_SIGNALS:
    void requested();
};
