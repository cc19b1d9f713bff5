// Update archives and signatures made by the tests themselves.
#pragma once

#include <string>
#include <vector>

struct TTestEntry {
    std::string Name;
    std::string Content;
    // Unix mode with file type (S_IFLNK | 0777 for a link); 0 stores none.
    unsigned Mode = 0;
    // Stored without compression, so the test can find and spoil its bytes.
    bool Stored = false;
};

// The bytes of a ZIP archive holding the entries in order.
std::string MakeArchive(const std::vector<TTestEntry>& entries);

// A fresh Ed25519 key pair: Base64 public key, raw secret key.
struct TTestKeys {
    std::string PublicKey;
    std::string SecretKey;
};
TTestKeys MakeKeys();
// Base64 detached signature of bytes.
std::string Sign(const std::string& bytes, const TTestKeys& keys);
