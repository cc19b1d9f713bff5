// The application object of programs built on the core: an error that escapes an event handler
// reaches the core's error box instead of ending the program.
#pragma once

#include <QApplication>

class TStApplication : public QApplication {
    Q_OBJECT

public:
    TStApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
