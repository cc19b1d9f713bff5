// Dictionary texts of the application core as Qt texts.
#pragma once

#include <QString>

QString Dict(const char* Key, int Flags = 0);
