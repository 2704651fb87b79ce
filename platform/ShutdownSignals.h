#pragma once

#include <QObject>

// Turns the operating system's requests to end the program (SIGTERM, SIGINT, SIGHUP; the
// console's close events on Windows) into a Qt signal on the user-interface thread, so that
// they close the main window through its normal shutdown.
//
// No double (the rule is in Platform.h): main() connects it to the main window's close, and
// tests/e2e/test_window.py ends the program with each signal.
class ShutdownSignals : public QObject
{
    Q_OBJECT

public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

Q_SIGNALS:
    void requested();
};
