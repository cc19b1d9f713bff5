// The one place where the controls reach the application core: its settings, dictionary,
// pictures and message boxes. Without a core they behave as the controls do before one exists.
#pragma once

#include <string_view>

#include <QImage>
#include <QString>

// Translation flags of the dictionary.
constexpr int tfLowerCase = 1;
constexpr int tfUpperCase = 2;
constexpr int tfKeepAmpersands = 4;
constexpr int tfRemoveAmpersands = 8;

bool CoreExists();
bool CoreStarted();
// The core's GrayedInactive setting; Fallback when no core exists.
bool CoreGrayedInactive(bool Fallback);
// The "_dict" text of Key; empty without a core.
QString CoreTranslate(std::string_view Key, int Flags);
// Loads the normal (".e") or disabled (".d") picture of Name. False when no picture library is
// loaded; the image is then left as it was.
bool CoreLoadImage(std::string_view Name, QImage& Image, bool Enabled);
// The core's yes/no/cancel question: 1 yes, 0 no, 2 cancel.
int CoreConfirmCancel(const QString& Text);
void CoreInfoMessage(const QString& Text);
bool CoreSelectFolder(const QString& Title, QString& Folder);
// Stops when there is no core (the core reports "Core not initialized." and ends the program).
bool CoreRequired();
