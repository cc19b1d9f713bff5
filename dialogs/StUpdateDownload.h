// The web update's archive download through the file downloader and its progress window.
#pragma once

#include <string>

// Downloads Address into Folder while the progress window shows Caption.
void DownloadUpdate(const std::string& Address, const std::string& Caption, const std::string& Folder);
// Makes DownloadUpdate the web update's downloader.
void InstallUpdateDownload();
