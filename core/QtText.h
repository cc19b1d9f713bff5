// The one boundary between the program's Windows-1250 texts and Qt's QString. Every Qt layer
// converts here; characters Windows-1250 cannot hold become "?".
#pragma once

#include <string>
#include <string_view>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "base/CodePage.h"

inline QString ToQString(std::string_view text)
{
    const std::string utf8 = Cp1250ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string FromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1250(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// File names are the system's bytes, not Windows-1250 text.
inline QString ToQPath(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

inline std::string FromQPath(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
