// The hourglass for as long as the object lives, or until Restore: restored on every way out.
#pragma once

#include <QApplication>

class TStWaitCursor {
public:
    TStWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TStWaitCursor() { Restore(); }
    TStWaitCursor(const TStWaitCursor&) = delete;
    TStWaitCursor& operator=(const TStWaitCursor&) = delete;

    void Restore()
    {
        if (Active)
            QApplication::restoreOverrideCursor();
        Active = false;
    }

private:
    bool Active = true;
};
