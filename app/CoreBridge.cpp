#include "app/CoreBridge.h"

#include <cstdio>
#include <map>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "net/StInternetBase.h"
#include "net/StWebUtils.h"

QString Dict(const char* Key, int Flags)
{
    static const std::map<std::string, const char*> Texts {
        { "index", "Index" },
        { "field", "Field" },
        { "newfile", "New file" },
        { "EditorFilter", "Gateway definitions (*.def)|*.def|All files (*)|*" },
        { "SaveConfirm", "The definition has changed. Save it?" },
        { "FieldError", "Enter the name of the field." },
        { "IndexError", "The index of the field must not be negative." },
        { "error", "Error" },
        { "core", "Core" },
    };
    if (QString Text = CoreTranslate(Key, Flags); !Text.isEmpty())
        return Text;
    const auto Found = Texts.find(Key);
    QString Text = Found == Texts.end() ? QString::fromLatin1(Key) : QString::fromUtf8(Found->second);
    if (Flags & tfLowerCase)
        Text = Text.toLower();
    return Text;
}

QIcon LoadImage(const char*) { return {}; }

void ErrorMessage(const QString& Text)
{
    if (ErrorMessageHook) {
        ErrorMessageHook(Text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), Text);
}

namespace {
std::vector<std::string>& TempFiles()
{
    static std::vector<std::string> Files;
    return Files;
}
} // namespace

std::string NewTempFileName()
{
    const std::string Base = QDir::tempPath().toStdString() + "/formsmith-editor";
    std::string Candidate = Base;
    for (int n = 1; QFile::exists(QString::fromStdString(Candidate)); ++n)
        Candidate = Base + "_" + std::to_string(n);
    TempFiles().push_back(Candidate);
    return Candidate;
}

void AddTempFile(const std::string& Path) { TempFiles().push_back(Path); }

void AssignConnection(TStInternetBase&) { }

void InstallMessagePump()
{
    if (!PumpMessagesInstalledHere())
        SetPumpMessagesHook([] { QCoreApplication::processEvents(); });
}
