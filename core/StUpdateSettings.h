// Installation settings of the web update: where the update information is fetched and which
// key signs the archives. They live with the installation, not with the user, in
// AppDir + "System/install.dat", section [WebUpdate], keys RemoteFile and PublicKey.
#pragma once

#include <string>

inline constexpr const char* DefaultUpdateAddress = "http://www.quillworks.example/update/kestrel.php";

struct TUpdateSettings {
    std::string RemoteFile;
    // Base64 of the Ed25519 public key.
    std::string PublicKey;
};

// Missing or empty keys take the built-in defaults.
TUpdateSettings LoadUpdateSettings(const std::string& appDir);
