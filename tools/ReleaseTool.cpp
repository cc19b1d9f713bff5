/*
 * Creates Ed25519 keys, signs archives and checks signatures with libsodium, and composes the
 * update information text. Keys and signatures travel as Base64 strings, while the raw bytes stay
 * inside these functions. Functions that use libsodium initialise it first, and buffers holding
 * the secret key are overwritten after use. Failures are thrown as std::runtime_error, except that
 * a malformed or wrong signature makes CheckArchive return false.
 */
#include "tools/ReleaseTool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include <sodium.h>

#include "base/FileUtils.h"
#include "base/SysUtils.h"

namespace {

// sodium_init returns 1 when the library is already running, so repeated calls are fine and only a
// negative value is an error.
void InitSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
}

std::string ToBase64(const unsigned char* bytes, std::size_t size)
{
    // The macro's length includes the terminating zero, which the resize below cuts off. A 32 byte
    // key needs 45 bytes here and yields 44 characters.
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Accepts only text that decodes to exactly size bytes. Because an end pointer is passed, the
// decoder stops at a foreign character without reporting an error, so end must be checked to
// reject trailing text.
bool FromBase64(const std::string& text, unsigned char* bytes, std::size_t size)
{
    std::size_t length = 0;
    const char* end = nullptr;
    return sodium_base642bin(
               bytes, size, text.data(), text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL)
        == 0
        && end == text.data() + text.size() && length == size;
}

// The secret key, wiped when it goes out of scope.
class TSecretKey {
public:
    explicit TSecretKey(const std::string& secretFile)
    {
        std::string text;
        if (!ReadFileBytes(secretFile, text))
            throw std::runtime_error("cannot read the key file " + secretFile);
        // Trim removes the line end that CreateKeyPair writes after the key, which FromBase64
        // would refuse.
        const bool ok = FromBase64(Trim(text), Key, sizeof Key);
        // Wiped before ok is tested, so the text is cleared on the failing path too.
        sodium_memzero(text.data(), text.size());
        if (!ok)
            throw std::runtime_error(secretFile + " holds no secret key");
    }
    ~TSecretKey() { sodium_memzero(Key, sizeof Key); }
    // Copying is barred so that no second copy of the key arises.
    TSecretKey(const TSecretKey&) = delete;
    TSecretKey& operator=(const TSecretKey&) = delete;

    unsigned char Key[crypto_sign_SECRETKEYBYTES];
};

std::string ReadArchive(const std::string& archive)
{
    std::string bytes;
    if (!ReadFileBytes(archive, bytes))
        throw std::runtime_error("cannot read the archive " + archive);
    return bytes;
}

} // namespace

std::string CreateKeyPair(const std::string& secretFile)
{
    InitSodium();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    std::string text = ToBase64(sk, sizeof sk) + "\n";
    sodium_memzero(sk, sizeof sk);

    // O_EXCL makes creation fail if the name exists, so an older key is never overwritten. The
    // mode is given at creation, leaving no moment with wider access.
    const int fd = open(secretFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        sodium_memzero(text.data(), text.size());
        throw std::runtime_error("cannot create " + secretFile + ": " + std::strerror(errno));
    }
    // A short write counts as a failure, since a truncated key would be useless.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = close(fd) == 0;
    sodium_memzero(text.data(), text.size());
    if (!written || !closed) {
        // O_EXCL guarantees that this call created the file, so removing it cannot destroy an
        // earlier key.
        unlink(secretFile.c_str());
        throw std::runtime_error("cannot write " + secretFile);
    }
    return ToBase64(pk, sizeof pk);
}

std::string PublicKeyOf(const std::string& secretFile)
{
    InitSodium();
    TSecretKey secret(secretFile);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    // An Ed25519 secret key in libsodium's format contains its public key, so nothing else has to
    // be stored.
    crypto_sign_ed25519_sk_to_pk(pk, secret.Key);
    return ToBase64(pk, sizeof pk);
}

std::string SignArchive(const std::string& secretFile, const std::string& archive)
{
    InitSodium();
    TSecretKey secret(secretFile);
    const std::string bytes = ReadArchive(archive);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(
        sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), secret.Key);
    return ToBase64(sig, sizeof sig);
}

std::string UpdateInformation(const TReleaseInfo& release, const std::string& signature)
{
    // Keeps a value from changing the structure of the file. A line break would start a new line,
    // a label such as "a=b" would be split at its first "=", and a leading "[" would look like a
    // section. Addresses may contain "=", so that test applies to names only.
    const auto check = [](const std::string& value, const char* what, bool isName) {
        if (value.empty() || value.find_first_of("\r\n") != std::string::npos
            || (isName && (value.find('=') != std::string::npos || value.front() == '[')))
            throw std::runtime_error(std::string("unusable ") + what + ": \"" + value + "\"");
    };
    check(release.Version, "version", false);
    check(release.File, "archive address", false);
    for (const TMirror& mirror : release.Mirrors) {
        check(mirror.Label, "mirror label", true);
        check(mirror.Address, "mirror address", false);
    }
    std::string text = "[Main]\r\nVersion=" + release.Version + "\r\nFile=" + release.File
        + "\r\nSignature=" + signature + "\r\n";
    if (!release.Mirrors.empty()) {
        text += "\r\n[Mirrors]\r\n";
        for (const TMirror& mirror : release.Mirrors)
            text += mirror.Label + "=" + mirror.Address + "\r\n";
    }
    return text;
}

bool CheckArchive(const std::string& publicKey, const std::string& archive, const std::string& signature)
{
    InitSodium();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sig[crypto_sign_BYTES];
    // Malformed Base64 or a wrong length is answered with false before the archive is read; an
    // unreadable archive throws instead.
    if (!FromBase64(publicKey, pk, sizeof pk) || !FromBase64(signature, sig, sizeof sig))
        return false;
    const std::string bytes = ReadArchive(archive);
    return crypto_sign_verify_detached(
               sig, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), pk)
        == 0;
}
