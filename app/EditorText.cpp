#include "app/EditorText.h"

#include "core/QtText.h"
#include "core/StAppCore.h"

QString Dict(const char* Key, int Flags) { return ToQString(AppCore->Translate(Key, Flags)); }
