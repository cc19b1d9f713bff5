// The application core's services as the editor's windows use them.
#pragma once

#include <functional>
#include <string>

#include <QIcon>
#include <QString>

#include "ui/StCoreLink.h"

class TStInternetBase;

// Dictionary text of Key (section "_dict"); Flags as the core's translation takes them.
QString Dict(const char* Key, int Flags = 0);

QIcon LoadImage(const char* Name);
void ErrorMessage(const QString& Text);
// Tests see error boxes here instead of in a modal loop.
inline std::function<void(const QString&)> ErrorMessageHook;
std::string NewTempFileName();
void AddTempFile(const std::string& Path);
void AssignConnection(TStInternetBase& Component);
// Transfers wait on this thread while its window messages go on being handled.
void InstallMessagePump();
