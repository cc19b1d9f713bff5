#include "app/AppText.h"

#include "base/CodePage.h"

QString FromAnsi(const std::string& Text) { return QString::fromStdString(Cp1250ToUtf8(Text)); }

std::string ToAnsi(const QString& Text) { return Utf8ToCp1250(Text.toStdString()); }
