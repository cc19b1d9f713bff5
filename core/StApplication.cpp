/*
 * Catches std::exception around Qt's event delivery, reports it through the core once Started is
 * set and on stderr before that, and returns false for that event.
 */
#include "core/StApplication.h"

#include <cstdio>
#include <exception>

#include "core/StAppCore.h"

TStApplication::TStApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TStApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (AppCore && AppCore->Started)
            AppCore->HandleException(error);
        else
            std::fprintf(stderr, "%s\n", error.what());
    }
    return false;
}
