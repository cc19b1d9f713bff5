// What a release of the program needs for the web update: the maker's Ed25519 key pair, the
// signature of the update archive and the update information file that carries it.
#pragma once

#include <string>
#include <vector>

struct TMirror {
    std::string Label;
    std::string Address;
};

struct TReleaseInfo {
    std::string Version;
    std::string File;
    std::vector<TMirror> Mirrors;
};

// Creates secretFile (mode 0600, never over an existing file) holding the Base64 secret key and
// returns the Base64 public key. Throws std::runtime_error naming what failed.
std::string CreateKeyPair(const std::string& secretFile);

// The Base64 public key belonging to the secret key in secretFile. Throws on a bad file.
std::string PublicKeyOf(const std::string& secretFile);

// Base64 detached signature of the archive's bytes. Throws on a bad key file or archive.
std::string SignArchive(const std::string& secretFile, const std::string& archive);

// The update information text (CR LF lines): [Main] Version, File, Signature and [Mirrors].
std::string UpdateInformation(const TReleaseInfo& release, const std::string& signature);

// True when signature is valid for the archive under the Base64 public key.
bool CheckArchive(const std::string& publicKey, const std::string& archive, const std::string& signature);
