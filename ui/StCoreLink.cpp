#include "ui/StCoreLink.h"

#include "base/CodePage.h"

bool CoreExists()
{
    return false;
}

bool CoreStarted()
{
    return false;
}

bool CoreGrayedInactive(bool Fallback)
{
    return Fallback;
}

QString CoreTranslate(std::string_view, int)
{
    return {};
}

bool CoreLoadImage(std::string_view, QImage&, bool)
{
    return false;
}

int CoreConfirmCancel(const QString&)
{
    return 2;
}

void CoreInfoMessage(const QString&) {}

bool CoreSelectFolder(const QString&, QString&)
{
    return false;
}

bool CoreRequired()
{
    return false;
}

QString FromAnsi(std::string_view Text)
{
    const std::string utf8 = Cp1250ToUtf8(Text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToAnsi(const QString& Text)
{
    return Utf8ToCp1250(Text.toStdString());
}
