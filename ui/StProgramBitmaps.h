// Pictures compiled into the program: the list-view header arrows "STUP", "STDOWN", "STNO" and
// the font kinds "STTTF", "STFON", "STPRN".
#pragma once

#include <QImage>
#include <QString>

QImage LoadProgramBitmap(const QString& Name);
