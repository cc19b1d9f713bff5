// Authenticity of downloaded update archives: an Ed25519 detached signature of the archive's
// bytes, published with the update information, checked against the maker's public key.
#pragma once

#include <string>
#include <string_view>

// The maker's public key built into the program (Base64); an installation may name another.
extern const char* const DefaultUpdatePublicKey;

// True only when signature (Base64 of 64 bytes) is a valid signature of bytes under publicKey
// (Base64 of 32 bytes). Malformed Base64 or sizes count as invalid.
bool VerifyUpdateSignature(std::string_view bytes, std::string_view signature, std::string_view publicKey);
