/*
 * Opens a ZIP archive from memory through libzip and copies single entries to a file descriptor.
 * The constructor fills List in archive order, so an index into Entries() is also the libzip index
 * that Extract uses. One entry that cannot be described makes the whole archive count as not
 * opened. The archive is never changed, so it is closed with zip_discard.
 */
#include "core/StZipReader.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

namespace {

// For a Unix packer the upper 16 bits of the attributes hold the file mode: 0xA1FF0000 gives
// 0xA1FF, whose type bits 0xA000 mean a symbolic link. A regular or missing type falls through to
// the name, where a trailing separator marks a folder.
TZipEntryKind KindOf(const std::string& name, zip_uint8_t opsys, zip_uint32_t attributes)
{
    if (opsys == ZIP_OPSYS_UNIX) {
        const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
        if (type == S_IFLNK)
            return TZipEntryKind::zkLink;
        if (type == S_IFDIR)
            return TZipEntryKind::zkFolder;
        if (type != 0 && type != S_IFREG)
            return TZipEntryKind::zkOther;
    }
    if (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        return TZipEntryKind::zkFolder;
    return TZipEntryKind::zkFile;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    // write may take only part of the data, so the rest is offered again from where it stopped.
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

TStZipReader::TStZipReader(std::string_view bytes)
{
    // An empty download is no archive, though libzip would open it as an empty one.
    if (bytes.empty())
        return;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes in the caller's ownership; libzip only reads them.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
        Archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // zip_open_from_source takes over the source only when it succeeds, so after a failure it
        // must be freed here.
        if (!Archive)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!Archive)
        return;

    const zip_int64_t count = zip_get_num_entries(Archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(Archive, index, ZIP_FL_ENC_RAW);
        zip_uint8_t opsys = ZIP_OPSYS_DEFAULT;
        zip_uint32_t attributes = 0;
        zip_stat_t stat;
        if (!name || zip_file_get_external_attributes(Archive, index, 0, &opsys, &attributes) != 0
            || zip_stat_index(Archive, index, 0, &stat) != 0) {
            // Clearing the pointer makes Opened() false and keeps the destructor from discarding
            // the archive a second time.
            zip_discard(Archive);
            Archive = nullptr;
            List.clear();
            return;
        }
        TZipEntry entry;
        entry.Name = name;
        entry.Kind = KindOf(entry.Name, opsys, attributes);
        // The mask keeps only the permission bits, so a stored 0104755 becomes 0755 and the
        // set-user-ID bit is dropped.
        if (opsys == ZIP_OPSYS_UNIX)
            entry.Mode = (attributes >> 16) & 0777;
        // libzip marks in valid which fields it has filled, so the method is read only when its
        // flag is set.
        entry.Encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        List.push_back(std::move(entry));
    }
}

TStZipReader::~TStZipReader()
{
    if (Archive)
        zip_discard(Archive);
}

// Streams in blocks, so memory use does not grow with the entry. After a failure the part already
// written stays in fd, and the caller has to discard it.
bool TStZipReader::Extract(std::size_t index, int fd)
{
    if (!Archive || index >= List.size())
        return false;
    zip_file_t* file = zip_fopen_index(Archive, index, 0);
    if (!file)
        return false;
    bool ok = true;
    static constexpr std::size_t BlockSize = 256 * 1024;
    auto block = std::make_unique<char[]>(BlockSize);
    for (;;) {
        const zip_int64_t got = zip_fread(file, block.get(), BlockSize);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!WriteAll(fd, block.get(), static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
    }
    // zip_fclose stands first so that it runs even when ok is already false.
    return zip_fclose(file) == 0 && ok;
}
