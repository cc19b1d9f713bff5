#include "ui/StProgramBitmaps.h"

#include <QFile>

// The resources live in a static library: nothing else pulls them into the program.
static void InitResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    (void)done;
}

QImage LoadProgramBitmap(const QString& Name)
{
    InitResources();
    return QImage(QStringLiteral(":/ui/") + Name, "XPM");
}
