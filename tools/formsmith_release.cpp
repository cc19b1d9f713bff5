// formsmith-release: the maker's tool for publishing an update. It makes the signing key pair,
// signs an update archive and writes the update information file the program fetches.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/AtomicWrite.h"
#include "base/CodePage.h"
#include "base/StIniFiles.h"
#include "base/StringList.h"
#include "tools/ReleaseTool.h"

namespace {

const char* const Usage
    = "usage:\n"
      "  formsmith-release keygen SECRET_KEY_FILE\n"
      "  formsmith-release pubkey SECRET_KEY_FILE\n"
      "  formsmith-release sign --key SECRET_KEY_FILE --archive ZIP --version V --file URL\n"
      "        [--mirror LABEL=URL]... [--out INFO_FILE]\n"
      "  formsmith-release verify --pubkey BASE64 --archive ZIP --info INFO_FILE\n"
      "The secret key file is created with mode 0600; keep it out of any repository.\n";

// Collects the options of both sign and verify. Fields that were not given stay empty, and each
// command checks the ones it needs.
struct TOptions {
    std::string Key, PubKey, Archive, Out, Info;
    TReleaseInfo Release;
};

// Reads name and value pairs and returns false for an unknown name, a mirror without "=" or a name
// without a value. A repeated option replaces the earlier value, except --mirror, which adds
// another entry.
bool ParseOptions(const std::vector<std::string>& args, TOptions& options)
{
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        // The version and mirror labels are converted to Windows-1250, the encoding of the
        // information file. A mirror is split at its first "=", so "Main=x?a=1" gives the label
        // "Main" and the address "x?a=1".
        if (name == "--key")
            options.Key = value;
        else if (name == "--pubkey")
            options.PubKey = value;
        else if (name == "--archive")
            options.Archive = value;
        else if (name == "--version")
            options.Release.Version = Utf8ToCp1250(value);
        else if (name == "--file")
            options.Release.File = value;
        else if (name == "--out")
            options.Out = value;
        else if (name == "--info")
            options.Info = value;
        else if (name == "--mirror" && value.find('=') != std::string::npos)
            options.Release.Mirrors.push_back(
                { Utf8ToCp1250(value.substr(0, value.find('='))), value.substr(value.find('=') + 1) });
        else
            return false;
    }
    // The loop leaves a lone last argument unread. With three arguments it handles the first pair
    // and stops at i = 2, and the odd count is rejected here.
    return args.size() % 2 == 0;
}

// Returns 2 for missing options, 1 if the file cannot be written and 0 on success. Errors in the
// key or archive arrive as exceptions and are handled in main.
int Sign(const TOptions& options)
{
    if (options.Key.empty() || options.Archive.empty() || options.Release.Version.empty()
        || options.Release.File.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // The text is complete before any output begins, so a failed signature leaves an existing
    // information file untouched.
    const std::string text = UpdateInformation(options.Release, SignArchive(options.Key, options.Archive));
    if (options.Out.empty()) {
        // The console gets UTF-8, whereas the file below keeps the Windows-1250 bytes.
        std::fputs(Cp1250ToUtf8(text).c_str(), stdout);
        return 0;
    }
    if (!WriteFileAtomic(options.Out, text)) {
        std::fprintf(stderr, "formsmith-release: cannot write %s\n", options.Out.c_str());
        return 1;
    }
    return 0;
}

int Verify(const TOptions& options)
{
    TStringList lines;
    // An information file that cannot be loaded is treated like a missing option: usage text and
    // exit code 2.
    if (options.PubKey.empty() || options.Archive.empty() || !lines.LoadFromFile(options.Info)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    TStMemIniFile info;
    info.SetLines(lines);
    // Only the signature is taken from the information file; the public key comes from the command
    // line.
    if (!CheckArchive(options.PubKey, options.Archive, info.ReadString("Main", "Signature"))) {
        std::fputs("formsmith-release: the signature does not match\n", stderr);
        return 1;
    }
    std::puts("signature good");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 2 && args[0] == "keygen") {
            std::puts(CreateKeyPair(args[1]).c_str());
            return 0;
        }
        if (args.size() == 2 && args[0] == "pubkey") {
            std::puts(PublicKeyOf(args[1]).c_str());
            return 0;
        }
        TOptions options;
        // The emptiness test comes first because begin() + 1 is invalid on an empty vector. An
        // unknown command or bad options fall through to the usage text.
        if (!args.empty() && ParseOptions({ args.begin() + 1, args.end() }, options)) {
            if (args[0] == "sign")
                return Sign(options);
            if (args[0] == "verify")
                return Verify(options);
        }
        std::fputs(Usage, stderr);
        return 2;
    } catch (const std::exception& e) {
        // Exceptions thrown by the key, signing and checking functions end here, with the reason
        // on stderr and exit code 1.
        std::fprintf(stderr, "formsmith-release: %s\n", e.what());
        return 1;
    }
}
