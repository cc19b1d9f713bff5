// The downloader's progress window: a dialog builder in progress mode, fed on the window thread.
#pragma once

#include <QObject>

#include "dialogs/StXmlEdit.h"
#include "net/StDownloader.h"

class TStDownloadWindow : public QObject, public TStDownloadProgress {
    Q_OBJECT
public:
    // Owner is the downloader's owner: its form is disabled while the window is open.
    explicit TStDownloadWindow(QObject* Owner = nullptr);

    TStXmlEdit& XmlEdit() { return *Edit; }

    std::string Translate(const std::string& Key) override;
    void Open(const std::string& Title, const TStringList& Fields, bool AllowCancel) override;
    void SetFieldValue(const std::string& Id, const std::string& Value) override;
    void SetFieldProgress(const std::string& Id, std::int32_t Position, std::int32_t Max, int Mode,
        const std::string& Units) override;
    void EndProgress() override;
    bool Canceled() override;
    void Post(std::function<void()> Work) override;

private:
    TStXmlEdit* Edit;
};
