/*
 * Ties a cache file to the exact sources it was computed from. StampSource hashes a source, or
 * reuses the checksum this process already has for the same file identity, and StampSources
 * collects the stamps in the order given. WriteCacheFile stores the cache and then its record of
 * those stamps; CompareCacheRecord later parses that record and sets it against fresh stamps. The
 * checksum map is shared by all threads under one mutex.
 */
#include "platform/CacheStamp.h"

#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QList>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <tuple>

namespace tembrook {

namespace {

constexpr char RecordHeading[] = "tembrook cache sources 1";

// What identifies one unchanged file between two looks at it.
using TFileIdentity = std::tuple<std::string, dev_t, ino_t, off_t, long long, long long, long long, long long>;

// Follows symbolic links, so the identity is that of the target. The change time is included
// because restoring an old modification time still moves it.
std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return TFileIdentity{path.string(), st.st_dev, st.st_ino, st.st_size,
                         st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

std::mutex checksumMutex;
std::map<TFileIdentity, TSourceStamp>& KnownChecksums()
{
    static std::map<TFileIdentity, TSourceStamp> known;
    return known;
}

} // namespace

std::optional<TSourceStamp> StampSource(const std::filesystem::path& source)
{
    const auto before = IdentityOf(source);
    if (!before) return std::nullopt;
    {
        // Held for the lookup only, so reading and hashing a large file doesn't block other
        // threads. Two threads may hash the same file at once; both then store an equal stamp.
        const std::lock_guard lock(checksumMutex);
        if (const auto it = KnownChecksums().find(*before); it != KnownChecksums().end()) return it->second;
    }
    const auto bytes = ReadFileBytes(source);
    if (!bytes) return std::nullopt;
    // A file changed while it was read has no one checksum.
    if (IdentityOf(source) != before) return std::nullopt;
    TSourceStamp stamp{source.filename().string(), static_cast<std::uintmax_t>(bytes->size()),
                       QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex()};
    const std::lock_guard lock(checksumMutex);
    // A changed file gets a new key, so its older entry is simply not found again.
    KnownChecksums()[*before] = stamp;
    return stamp;
}

std::optional<TCacheSources> StampSources(const std::vector<std::filesystem::path>& sources)
{
    TCacheSources stamps;
    for (const auto& source : sources) {
        auto stamp = StampSource(source);
        if (!stamp) return std::nullopt;
        stamps.push_back(std::move(*stamp));
    }
    return stamps;
}

std::filesystem::path SourceRecordFile(const std::filesystem::path& cache)
{
    // Appends to the file name itself: "a.bin" gives "a.bin.source", keeping the extension and the
    // folder.
    auto record = cache;
    record += ".source";
    return record;
}

QByteArray FormatSourceRecord(const TCacheSources& sources)
{
    QByteArray text = QByteArray(RecordHeading) + '\n';
    for (const TSourceStamp& s : sources)
        text += QByteArray::number(static_cast<qulonglong>(s.Size)) + ' ' + s.Checksum + ' ' +
                QByteArray::fromStdString(s.Name) + '\n';
    return text;
}

std::optional<TCacheSources> ParseSourceRecord(const QByteArray& bytes)
{
    if (!bytes.endsWith('\n')) return std::nullopt; // cut short
    // The last line feed is taken off first, or split would add an empty line that fails the
    // checks below. A heading alone parses as an empty list.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    if (lines.isEmpty() || lines.front() != RecordHeading) return std::nullopt;
    TCacheSources sources;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype first = line.indexOf(' ');
        // For "12 <64 digits> my file.csv", first is 2 and second is 67, and the name starts at
        // 68. Only two spaces are looked for, so a name may contain more.
        const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
        if (second < 0 || second + 1 >= line.size()) return std::nullopt;
        bool ok = false;
        const qulonglong size = line.left(first).toULongLong(&ok);
        const QByteArray checksum = line.mid(first + 1, second - first - 1);
        if (!ok || checksum.size() != 64) return std::nullopt;
        sources.push_back({line.mid(second + 1).toStdString(), static_cast<std::uintmax_t>(size), checksum});
    }
    return sources;
}

TCacheRecord CompareCacheRecord(const std::filesystem::path& cache, const TCacheSources& current)
{
    const auto record = SourceRecordFile(cache);
    std::error_code ec;
    // The link itself is examined, so a dangling link counts as an existing record and gives
    // Differs, not Unrecorded.
    if (!std::filesystem::exists(std::filesystem::symlink_status(record, ec))) return TCacheRecord::Unrecorded;
    const auto bytes = ReadFileBytes(record);
    if (!bytes) return TCacheRecord::Differs;
    const auto recorded = ParseSourceRecord(*bytes);
    // The comparison depends on order: the same sources listed in another order give Differs.
    return recorded && *recorded == current ? TCacheRecord::Matches : TCacheRecord::Differs;
}

TResult<> WriteCacheFile(const std::filesystem::path& cache, const QByteArray& bytes,
                         const std::optional<TCacheSources>& sources)
{
    const auto record = SourceRecordFile(cache);
    std::error_code ec;
    // A missing record is no error here. If the cache write then fails, no record is left to vouch
    // for the cache.
    std::filesystem::remove(record, ec);
    if (ec)
        return Failure(QStringLiteral("ファイル \"%1\" を削除できません: %2")
                           .arg(QString::fromStdString(record.string()), QString::fromStdString(ec.message())));
    if (auto written = WriteFileAtomically(cache, bytes); !written) return written;
    if (!sources) return {};
    return WriteFileAtomically(record, FormatSourceRecord(*sources));
}

} // namespace tembrook
