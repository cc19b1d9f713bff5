// Web update: checking the signature of a 50 MB archive of 2,000 entries and unpacking it under
// staged names, side by side with bsdtar and unzip extracting the same archive into an empty
// folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zip.h>

#include "base/StringList.h"
#include "core/StUnpackStaged.h"
#include "core/StUpdateFiles.h"
#include "core/StUpdateSignature.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int EntryCount = 2000;
// 50,000,000 / 2,000 gives 25,000 bytes per entry before compression.
constexpr std::size_t EntrySize = 50 * 1000 * 1000 / EntryCount;

// Text-like content (words from a small vocabulary) that deflates about as well as program
// files and language files do, spread over a few folders.
class BenchArchive {
public:
    // Builds the archive, then signs its bytes with a key pair made for this run. The fixed seed
    // repeats the contents between runs, while the keys differ.
    BenchArchive()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "updatebench-XXXXXX").string();
        Root = mkdtemp(pattern.data());
        Archive = (Root / "update.zip").string();
        std::mt19937 random(15);
        const std::vector<std::string> words
            = { "gateway ", "prefix ", "number ", "message ", "form ", "field ", "answer ", "0x3f2a ",
                  "\x01\x02\x03\x04", "send ", "wait ", "portal ", "value\r\n", "<tag> " };
        // libzip only borrows these buffers (the last argument of zip_source_buffer is 0) and
        // reads them in zip_close. The vector therefore has its full size from the start and must
        // live past that call.
        std::vector<std::string> contents(EntryCount);
        int error = 0;
        zip_t* zip = zip_open(Archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < EntryCount; ++i) {
            std::string& content = contents[static_cast<std::size_t>(i)];
            while (content.size() < EntrySize) {
                content += words[random() % words.size()];
                // One random byte after each word keeps the text from compressing too well.
                content += static_cast<char>(random());
            }
            // The last round may overshoot by up to 8 bytes; the cut gives each entry the same
            // size.
            content.resize(EntrySize);
            // Entry 1234 becomes Folder4/file1234.dat, so each of the ten folders gets 200 files.
            const std::string name = "Folder" + std::to_string(i % 10) + "/file" + std::to_string(i) + ".dat";
            zip_file_add(zip, name.c_str(), zip_source_buffer(zip, content.data(), content.size(), 0), 0);
        }
        // Compression and writing happen here, so the size and the signed bytes can only be taken
        // afterwards.
        zip_close(zip);
        ArchiveSize = fs::file_size(Archive);

        if (sodium_init() < 0)
            std::abort();
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        std::string bytes;
        ReadArchiveFile(Archive, bytes);
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(
            sig, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sk);
        PublicKey = Base64(pk, sizeof pk);
        Signature = Base64(sig, sizeof sig);
    }
    ~BenchArchive() { fs::remove_all(Root); }

    // An empty folder for the next extraction; the previous one is removed first.
    std::string FreshFolder()
    {
        // Removing a folder that does not exist is no error, so the first call works too.
        fs::remove_all(Root / "out");
        fs::create_directory(Root / "out");
        return (Root / "out").string();
    }

    fs::path Root;
    std::string Archive;
    std::uintmax_t ArchiveSize = 0;
    std::string PublicKey;
    std::string Signature;

private:
    static std::string Base64(const unsigned char* bytes, std::size_t size)
    {
        // The encoded length includes a terminating NUL, which sodium writes and pop_back drops: a
        // 32-byte key takes 45 bytes here and leaves 44 characters.
        std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
        text.pop_back();
        return text;
    }
};

// Built on first use and kept until exit, so all the benchmarks share one archive and its folder
// is removed at the end.
BenchArchive& Shared()
{
    static BenchArchive archive;
    return archive;
}

// Runs a program found through PATH and waits for it. A failed start or a non-zero exit aborts, so
// a broken extraction never counts as a fast one.
void Run(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // The spawn call needs a null-terminated array; its pointers borrow from argv, which outlives
    // the child's start.
    args.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0
        || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
}

template <typename Extract> void Measure(benchmark::State& state, Extract extract)
{
    BenchArchive& archive = Shared();
    for (auto _ : state) {
        // Deleting the previous 2,000 files is kept out of the measured time.
        state.PauseTiming();
        const std::string folder = archive.FreshFolder();
        state.ResumeTiming();
        extract(archive, folder);
    }
    // Throughput counts the bytes of the compressed archive, not of the unpacked files.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive.ArchiveSize));
}

void BM_VerifyAndUnpackStaged(benchmark::State& state)
{
    Measure(state, [](BenchArchive& archive, const std::string& folder) {
        std::string bytes;
        TStringList staged;
        if (!ReadArchiveFile(archive.Archive, bytes)
            || !VerifyUpdateSignature(bytes, archive.Signature, archive.PublicKey)
            || !UnpackStagedBytes(bytes, folder, "_", staged) || staged.Count() != EntryCount)
            std::abort();
    });
}
// Wall time is used because the external tools work in child processes, whose CPU time this
// process's own clock does not show.
BENCHMARK(BM_VerifyAndUnpackStaged)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Reading and verifying alone; the difference from BM_VerifyAndUnpackStaged is the share of
// unpacking.
void BM_VerifyOnly(benchmark::State& state)
{
    Measure(state, [](BenchArchive& archive, const std::string&) {
        std::string bytes;
        if (!ReadArchiveFile(archive.Archive, bytes)
            || !VerifyUpdateSignature(bytes, archive.Signature, archive.PublicKey))
            std::abort();
    });
}
BENCHMARK(BM_VerifyOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_Bsdtar(benchmark::State& state)
{
    Measure(state, [](BenchArchive& archive, const std::string& folder) {
        Run({ "bsdtar", "-xf", archive.Archive, "-C", folder });
    });
}
BENCHMARK(BM_Bsdtar)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_Unzip(benchmark::State& state)
{
    // -o overwrites without asking, so unzip cannot stop at a prompt.
    Measure(state, [](BenchArchive& archive, const std::string& folder) {
        Run({ "unzip", "-q", "-o", archive.Archive, "-d", folder });
    });
}
BENCHMARK(BM_Unzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
