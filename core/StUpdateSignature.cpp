#include "core/StUpdateSignature.h"

#include <vector>

#include <sodium.h>

// The public half of the maker's release key; the secret half is never part of the sources.
const char* const DefaultUpdatePublicKey = "MopeH+QKjJCXacps0bjs+qgjLT69Xj/cjyfUp5qrEq4=";

namespace {

// Exactly size bytes from Base64 text, or nothing.
std::vector<unsigned char> DecodeBase64(std::string_view text, std::size_t size)
{
    std::vector<unsigned char> bytes(size + 1);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
            sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != text.data() + text.size() || length != size)
        return {};
    bytes.resize(size);
    return bytes;
}

} // namespace

bool VerifyUpdateSignature(std::string_view bytes, std::string_view signature, std::string_view publicKey)
{
    if (sodium_init() < 0)
        return false;
    const std::vector<unsigned char> sig = DecodeBase64(signature, crypto_sign_BYTES);
    const std::vector<unsigned char> key = DecodeBase64(publicKey, crypto_sign_PUBLICKEYBYTES);
    if (sig.empty() || key.empty())
        return false;
    return crypto_sign_verify_detached(
               sig.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), key.data())
        == 0;
}
