// libcurl opened on first use. Loading it with its own dependencies (TLS, Kerberos, LDAP, SSH and
// some twenty more libraries) is a large part of a window program's start, and most starts of
// the editor never transfer anything. CurlLibrary.cpp defines the curl_* functions the project
// calls; each opens the library the first time and forwards to it.
#pragma once

#include <string>

// The versioned file name libcurl is opened by.
const char* CurlLibraryName();
// True once libcurl is open, opening it when it is not yet.
bool CurlLibraryLoaded();
// Why libcurl could not be opened; empty while it can.
std::string CurlLibraryError();
