// The editor's boundary between the engine's Windows-1250 bytes and Qt's texts.
#pragma once

#include <string>

#include <QString>

QString FromAnsi(const std::string& Text);
std::string ToAnsi(const QString& Text);
