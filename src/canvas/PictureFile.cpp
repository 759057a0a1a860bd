/*
 * Encodes pictures for the atomic file writer and decides whether a BMP is whole before Qt may
 * decode it. In-memory bytes and files on disk pass the same header check, which compares the
 * sizes in the headers with the real length. The file variant reads just the first 54 bytes.
 */
#include "canvas/PictureFile.h"

#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QBuffer>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace tembrook {

namespace {
constexpr std::size_t HeaderBytes = 14 + 40; // file header + the smallest info header we accept

// Copied with memcpy because header fields lie at offsets such as 2 and 10, which are not aligned
// for a 32-bit read. The bytes are taken in host order, so the host must be little-endian like the
// format.
std::uint32_t U32(const char* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}
std::int32_t I32(const char* p)
{
    std::int32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t U16(const char* p)
{
    std::uint16_t v = 0;
    std::memcpy(&v, p, 2);
    return v;
}

// Checks the headers in head (at least HeaderBytes) against the file's total length.
bool HeadersFitLength(const char* head, std::uint64_t length)
{
    if (head[0] != 'B' || head[1] != 'M') return false;
    const std::uint32_t fileSize = U32(head + 2);
    const std::uint32_t offBits = U32(head + 10);
    const std::uint32_t infoSize = U32(head + 14);
    const std::int32_t width = I32(head + 18);
    const std::int32_t height = I32(head + 22);
    const std::uint16_t bitCount = U16(head + 28);
    const std::uint32_t compression = U32(head + 30);
    // The length must match exactly, so extra bytes at the end are refused as well as missing
    // ones.
    if (fileSize != length || infoSize < 40 || offBits < 14 + infoSize || offBits > length) return false;
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    if (bitCount != 24 && bitCount != 32) return false;
    // 0: plain rows; 3: 32-bit rows with channel masks. Compressed rows have no fixed length.
    if (compression != 0 && !(compression == 3 && bitCount == 32)) return false;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
    // bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    return static_cast<std::uint64_t>(offBits) + stride * rows <= length;
}
} // namespace

TResult<> SavePictureFile(const QImage& picture, const std::filesystem::path& path, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding happens in memory first, so a picture that cannot be encoded never touches an
    // existing file.
    if (picture.isNull() || !picture.save(&buffer, format))
        return Failure(QStringLiteral("ファイル \"%1\" の画像を作れません.").arg(QString::fromStdString(path.string())));
    return WriteFileAtomically(path, bytes);
}

bool IsCompleteBmp(const QByteArray& bytes)
{
    return static_cast<std::size_t>(bytes.size()) >= HeaderBytes &&
           HeadersFitLength(bytes.constData(), static_cast<std::uint64_t>(bytes.size()));
}

bool IsCompleteBmpFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const auto length = std::filesystem::file_size(path, ec);
    if (ec) return false;
    std::ifstream in(path, std::ios::binary);
    char head[HeaderBytes];
    if (!in.read(head, sizeof head)) return false;
    return HeadersFitLength(head, length);
}

std::optional<QImage> ReadCompleteBmp(const std::filesystem::path& path)
{
    const auto bytes = ReadFileBytes(path);
    if (!bytes || !IsCompleteBmp(*bytes)) return std::nullopt;
    QImage picture;
    if (!picture.loadFromData(*bytes, "BMP")) return std::nullopt;
    return picture;
}

} // namespace tembrook
