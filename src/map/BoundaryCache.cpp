/*
 * Keeps the traced boundaries so that a region is traced again only when the input of the tracing
 * has changed. RegionBoundaries condenses that input into a digest and looks for it first in
 * memory, then in the cache file, and traces only when both fail; a new trace is put in both
 * places. The file holds a header, the shapes, the border chains and a closing checksum. Each read
 * function mirrors its write function field by field, so the two must change together.
 */
#include "map/BoundaryCache.h"

#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <mutex>
#include <system_error>

namespace tembrook {

namespace {

constexpr char Magic[] = "TEMBROOK BORDERS";  // 16 bytes on file, without the terminator
constexpr qsizetype MagicSize = sizeof Magic - 1;
// Raise this whenever the layout or the tracing changes: an older file would still have a valid
// checksum and a matching digest, and only this number turns it away.
constexpr quint32 FormatVersion = 2;  // 2: the coverage's border chains follow the shapes
constexpr QCryptographicHash::Algorithm HashAlgorithm = QCryptographicHash::Sha1;
// The length of a SHA-1 result. It must follow HashAlgorithm, because the reader cuts this many
// bytes off the end as the checksum.
constexpr qsizetype HashSize = 20;
// No area on a 1800 × 1800 raster has more pieces, rings or corners than this; a
// count above it is a damaged file, not a reason to allocate.
constexpr quint32 MaxCount = 4'000'000;

// The count comes first so that the reader can size the ring. Four points take 4 + 4 × 16 = 68
// bytes.
void WriteRing(QDataStream& out, const TRing& ring)
{
    out << static_cast<quint32>(ring.size());
    for (const QPointF& p : ring) out << p.x() << p.y();
}

void WriteShapes(QDataStream& out, const std::vector<TAreaShape>& shapes)
{
    out << static_cast<quint32>(shapes.size());
    for (const TAreaShape& shape : shapes) {
        // The casts fix the width of each field, so the file does not depend on the size of int or
        // size_t.
        out << static_cast<qint32>(shape.Number) << static_cast<qint32>(shape.Subprefecture)
            << static_cast<quint32>(shape.Polygons.size());
        for (const TPolygon& polygon : shape.Polygons) {
            WriteRing(out, polygon.Outer);
            out << static_cast<quint32>(polygon.Holes.size());
            for (const TRing& hole : polygon.Holes) WriteRing(out, hole);
        }
    }
}

// Fails on a short stream as well as on a count above MaxCount; callers must not use count after a
// false result.
bool ReadCount(QDataStream& in, quint32& count)
{
    in >> count;
    return in.status() == QDataStream::Ok && count <= MaxCount;
}

bool ReadRing(QDataStream& in, TRing& ring)
{
    quint32 n = 0;
    if (!ReadCount(in, n)) return false;
    // The limit in ReadCount keeps this allocation to 64 MB at most: 4,000,000 points of 16 bytes.
    ring.resize(n);
    for (QPointF& p : ring) {
        double x = 0, y = 0;
        in >> x >> y;
        p = {x, y};
    }
    // QDataStream keeps its first error, so one test after the loop covers every point read.
    return in.status() == QDataStream::Ok;
}

bool ReadShapes(QDataStream& in, std::vector<TAreaShape>& shapes)
{
    quint32 count = 0;
    if (!ReadCount(in, count)) return false;
    shapes.resize(count);
    for (TAreaShape& shape : shapes) {
        qint32 number = 0, subprefecture = 0;
        quint32 polygons = 0;
        in >> number >> subprefecture;
        // Also catches a failed read of number or subprefecture, since the stream's error status
        // stays set.
        if (!ReadCount(in, polygons)) return false;
        shape.Number = number;
        shape.Subprefecture = subprefecture;
        shape.Polygons.resize(polygons);
        for (TPolygon& polygon : shape.Polygons) {
            quint32 holes = 0;
            if (!ReadRing(in, polygon.Outer) || !ReadCount(in, holes)) return false;
            polygon.Holes.resize(holes);
            for (TRing& hole : polygon.Holes)
                if (!ReadRing(in, hole)) return false;
        }
    }
    return true;
}

void WritePoints(QDataStream& out, const std::vector<QPoint>& points)
{
    out << static_cast<quint32>(points.size());
    for (const QPoint& p : points) out << static_cast<qint32>(p.x()) << static_cast<qint32>(p.y());
}

bool ReadPoints(QDataStream& in, std::vector<QPoint>& points)
{
    quint32 n = 0;
    if (!ReadCount(in, n)) return false;
    points.resize(n);
    for (QPoint& p : points) {
        qint32 x = 0, y = 0;
        in >> x >> y;
        p = {x, y};
    }
    return in.status() == QDataStream::Ok;
}

// Each chain stores both its full corners and its simplified ones, as 32-bit integers. A chain of
// 5 corners simplified to 2 takes 44 + 20 + 16 = 80 bytes.
void WriteChains(QDataStream& out, const std::vector<TBorderChain>& chains)
{
    out << static_cast<quint32>(chains.size());
    for (const TBorderChain& c : chains) {
        WritePoints(out, c.Corners);
        WritePoints(out, c.Simplified);
        out << static_cast<qint32>(c.Left) << static_cast<qint32>(c.Right) << static_cast<qint32>(c.FirstDirection)
            << static_cast<qint32>(c.LastDirection);
    }
}

bool ReadChains(QDataStream& in, std::vector<TBorderChain>& chains)
{
    quint32 count = 0;
    if (!ReadCount(in, count)) return false;
    chains.resize(count);
    for (TBorderChain& c : chains) {
        qint32 left = 0, right = 0, first = 0, last = 0;
        if (!ReadPoints(in, c.Corners) || !ReadPoints(in, c.Simplified)) return false;
        in >> left >> right >> first >> last;
        c.Left = left;
        c.Right = right;
        c.FirstDirection = first;
        c.LastDirection = last;
    }
    return in.status() == QDataStream::Ok;
}

// The boundaries of the last raster, shared by every caller in this process.
struct TKept {
    // Guards Key and Boundaries, which must change together: Key is the digest of the input that
    // Boundaries was traced from.
    std::mutex Mutex;
    QByteArray Key;
    std::shared_ptr<const TRegionBoundaries> Boundaries;
};

TKept& Kept()
{
    static TKept kept;
    return kept;
}

// Writer and reader both pass through here, as the settings are not stored in the file. The fixed
// stream version keeps the encoding of the digest the same under later Qt releases.
void Prepare(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    stream.setVersion(QDataStream::Qt_6_0);
}

} // namespace

std::filesystem::path BoundaryCacheFile(const TRegion& region)
{
    return region.Dir / "Maps" / "Borders.dat";
}

QByteArray BoundaryInputDigest(const TRegion& region)
{
    // What the tracing reads of each pixel: its municipality, or for a pixel
    // outside every municipality whether a feature line is drawn there.
    QByteArray cells(static_cast<qsizetype>(region.Bitmap.size()), Qt::Uninitialized);
    // One byte per pixel. A pixel of municipality 5 gives 5 whatever its colour, a red pixel
    // outside gives 0xFF, and an unpainted one gives 0. Municipality numbers end at 179, so 0xFF
    // cannot be mistaken for one.
    char* out = cells.data();
    for (const TTrueColorBitmap& p : region.Bitmap) {
        const int m = p.tbReserved;
        *out++ = static_cast<char>(region.HasMunicipality(m) ? m : (p.tbRed | p.tbGreen | p.tbBlue) != 0 ? 0xFF : 0);
    }
    QCryptographicHash digest(HashAlgorithm);
    digest.addData(cells);
    // The count and the subprefecture numbers shape the result without showing in the pixels, so
    // moving a municipality to another subprefecture must change the digest too.
    const qint32 count = region.Municipalities;
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(&count), sizeof count));
    for (int m = 1; m <= region.Municipalities; ++m) {
        const qint32 s = region.ShichosonData[static_cast<std::size_t>(m)].ShinkokyokuNo;
        digest.addData(QByteArrayView(reinterpret_cast<const char*>(&s), sizeof s));
    }
    return digest.result();
}

QByteArray BoundaryCacheBytes(const TRegionBoundaries& boundaries, const QByteArray& inputDigest)
{
    QByteArray bytes;
    {
        // The stream writes into bytes through a pointer, so it is confined to this block and gone
        // before the checksum is appended.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        Prepare(out);
        // Raw data carries no length, unlike the digest after it, which QDataStream writes with
        // its size in front.
        out.writeRawData(Magic, MagicSize);
        out << FormatVersion << inputDigest;
        WriteShapes(out, boundaries.Municipalities);
        WriteShapes(out, boundaries.Subprefectures);
        WriteChains(out, boundaries.Borders);
    }
    // The checksum of everything before it tells a whole file from a damaged one.
    bytes += QCryptographicHash::hash(bytes, HashAlgorithm);
    return bytes;
}

std::optional<TRegionBoundaries> BoundariesFromCache(const QByteArray& bytes, const QByteArray& inputDigest)
{
    // Ensures that the cuts below stay within the array: anything under 16 + 20 = 36 bytes is
    // refused.
    if (bytes.size() < MagicSize + HashSize) return std::nullopt;
    const QByteArray body = bytes.first(bytes.size() - HashSize);
    // Checked before any parsing, so a damaged count is normally caught here and not by the
    // readers.
    if (QCryptographicHash::hash(body, HashAlgorithm) != bytes.last(HashSize)) return std::nullopt;
    QDataStream in(body);
    Prepare(in);
    char magic[MagicSize];
    if (in.readRawData(magic, MagicSize) != MagicSize || QByteArrayView(magic, MagicSize) != QByteArrayView(Magic, MagicSize))
        return std::nullopt;
    quint32 version = 0;
    QByteArray digest;
    in >> version >> digest;
    if (in.status() != QDataStream::Ok || version != FormatVersion || digest != inputDigest) return std::nullopt;
    TRegionBoundaries boundaries;
    // Bytes left over after the chains mean a different layout, so the file is refused although
    // every read succeeded.
    if (!ReadShapes(in, boundaries.Municipalities) || !ReadShapes(in, boundaries.Subprefectures) ||
        !ReadChains(in, boundaries.Borders) || !in.atEnd())
        return std::nullopt;
    return boundaries;
}

TResult<std::shared_ptr<const TRegionBoundaries>> RegionBoundaries(const TRegion& region, TBoundarySource* source)
{
    const QByteArray key = BoundaryInputDigest(region);
    TKept& kept = Kept();
    // Held through reading and tracing, so a second caller waits and then finds the result in
    // memory instead of tracing again. The digest is worked out before the lock.
    std::lock_guard lock(kept.Mutex);
    auto& cached = kept.Boundaries;
    auto& cachedKey = kept.Key;
    const auto tell = [source](TBoundarySource s) {
        if (source) *source = s;
    };
    if (cached && cachedKey == key) {
        tell(TBoundarySource::Memory);
        return cached;
    }
    const auto file = BoundaryCacheFile(region);
    if (const auto bytes = ReadFileBytes(file)) {
        if (auto stored = BoundariesFromCache(*bytes, key)) {
            cached = std::make_shared<const TRegionBoundaries>(std::move(*stored));
            cachedKey = key;
            tell(TBoundarySource::CacheFile);
            return cached;
        }
    }
    // Traces with the default tolerance, which is not part of the key; a new default therefore
    // needs a new FormatVersion. On failure the kept entry and *source stay as they were.
    auto traced = TraceBoundaries(region);
    if (!traced) return Failure(traced.Error());
    cached = std::make_shared<const TRegionBoundaries>(std::move(traced.Value()));
    cachedKey = key;
    // Errors in creating the folder or writing the file are ignored: the result is already in
    // memory, and a missing file only costs another trace later.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    (void)WriteFileAtomically(file, BoundaryCacheBytes(*cached, key));
    tell(TBoundarySource::Traced);
    return cached;
}

// Clears memory only. The file stays, so the next call may still be answered from it, and callers
// that hold the shared pointer keep their boundaries.
void ForgetRegionBoundaries()
{
    TKept& kept = Kept();
    std::lock_guard lock(kept.Mutex);
    kept.Boundaries.reset();
    kept.Key.clear();
}

TResult<std::shared_ptr<const TRegionBoundaries>> RegionBoundaries(const TRegion& region)
{
    return RegionBoundaries(region, nullptr);
}

} // namespace tembrook
