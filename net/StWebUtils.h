// Small stateless helpers shared by the transport and the web form: taking an address apart,
// encoding form values and Base64, waiting politely, and the system's Internet settings.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Host, Path (query included, "/" when there is none) and Port of an address. "http://" and
// "https://" (any case) are removed; any other scheme is taken for part of the host. Port is
// the decimal digits after the host's first ":"; 80 (443 after "https://") when there is no
// ":", nothing after it, or anything but digits that fit an int.
void SplitURL(std::string_view URL, std::string& Host, std::string& Path, int& Port);
// The same, also telling the scheme: "https" after "https://", otherwise "http".
void SplitURL(std::string_view URL, std::string& Host, std::string& Path, int& Port, std::string& Scheme);

// Space becomes "+", ASCII letters and digits stay, every other byte becomes "%XX" (upper case).
std::string EncodeURLValue(std::string_view S);
// Standard Base64 with "=" padding, in one line.
std::string EncodeBase64(std::string_view S);
// Holds "@" and "." and is at least 7 characters long; nothing else is checked.
bool IsEmailAddress(std::string_view S);
// The text after the last "/" (all of it when there is none).
std::string ExtractURLFileName(std::string_view URL);
// The text up to and including the last "/" (empty when there is none).
std::string ExtractURLPath(std::string_view URL);

// Processes the waiting window messages. The windowed program installs it on its user-interface
// thread; it is called only on the thread that installed it. An empty hook removes it.
using TPumpMessagesHook = std::function<void()>;
void SetPumpMessagesHook(TPumpMessagesHook Hook);
// True on the thread that installed the hook: waiting there goes through PumpMessages.
bool PumpMessagesInstalledHere();
// Sleeps 1 ms when Sleep is set, then runs the hook when this thread installed one.
void PumpMessages(bool Sleep);

// The system's browser agent; there is none here, so always Default.
std::string GetSystemUserAgent(const std::string& Default);
// From $http_proxy: Enabled when it is set and names a host (an IPv6 literal in its brackets);
// Port 8080 when it names none.
void GetSystemProxy(bool& Enabled, std::string& Host, int& Port);
// Host and port of a proxy server setting: "host:port", or "http=host:port;ftp=..." entries of
// which the "http" one wins. Port 8080 when missing or not a number.
void SplitProxyServer(std::string_view Server, std::string& Host, int& Port);
// $EMAIL, or empty.
std::string GetDefaultMailAddress();
// There is no system-wide SMTP server here: always empty.
std::string GetDefaultSmtpServer();
