#include "TextFile.h"
#include "Cp932Decode.h"
#include "ZeroFilledArray.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tembrook {

namespace {
// Closes the descriptor however reading ends.
class TReadDescriptor {
public:
    explicit TReadDescriptor(const std::filesystem::path& path)
        : fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
    {
    }
    ~TReadDescriptor()
    {
        if (fd >= 0) ::close(fd);
    }
    TReadDescriptor(const TReadDescriptor&) = delete;
    TReadDescriptor& operator=(const TReadDescriptor&) = delete;
    int Fd() const { return fd; }
    int Release() { return std::exchange(fd, -1); }

private:
    int fd;
};

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
} // namespace

bool IsRegularFile(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
QString NotRegularReason() { return QStringLiteral("通常のファイルではありません (フォルダ・名前付きパイプ・デバイスは読みません)"); }
TFailure TooLarge(std::uintmax_t size)
{
    return Failure(QStringLiteral("ファイルが大きすぎます (%1 バイト, 上限 %2 バイト)").arg(size).arg(MaxReadFileBytes));
}
} // namespace

TResult<TDataFileReader> TDataFileReader::Open(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Failure(errno == ENOENT ? QStringLiteral("ファイルがありません") : SystemReason(errno));
    // Look before opening: without O_NONBLOCK the open itself would wait on a pipe.
    if (!S_ISREG(st.st_mode)) return Failure(NotRegularReason());
    if (static_cast<std::uintmax_t>(st.st_size) > MaxReadFileBytes) return TooLarge(static_cast<std::uintmax_t>(st.st_size));
    TReadDescriptor file(path);
    if (file.Fd() < 0) return Failure(SystemReason(errno));
    // The name may have been replaced by a pipe between the look and the open.
    if (::fstat(file.Fd(), &st) != 0) return Failure(SystemReason(errno));
    if (!S_ISREG(st.st_mode)) return Failure(NotRegularReason());
    return TDataFileReader(file.Release(), static_cast<std::uintmax_t>(st.st_size));
}

TDataFileReader::~TDataFileReader()
{
    if (fd >= 0) ::close(fd);
}

TResult<std::size_t> TDataFileReader::Read(void* into, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, static_cast<char*>(into) + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failure(SystemReason(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

TResult<QByteArray> ReadDataFile(const std::filesystem::path& path)
{
    auto opened = TDataFileReader::Open(path);
    if (!opened) return Failure(opened.Error());
    TDataFileReader& file = opened.Value();
    // One read into a block of the file's size; the rest only if the file grew meanwhile.
    QByteArray bytes(static_cast<qsizetype>(file.Size()), Qt::Uninitialized);
    AdviseHugePages(bytes.data(), static_cast<std::size_t>(bytes.size()));
    const auto got = file.Read(bytes.data(), static_cast<std::size_t>(bytes.size()));
    if (!got) return Failure(got.Error());
    if (static_cast<qsizetype>(got.Value()) < bytes.size()) {
        bytes.resize(static_cast<qsizetype>(got.Value())); // shrank while read: what was there
        return bytes;
    }
    char buffer[1 << 16];
    while (true) {
        const auto n = file.Read(buffer, sizeof buffer);
        if (!n) return Failure(n.Error());
        if (n.Value() == 0) break;
        bytes.append(buffer, static_cast<qsizetype>(n.Value()));
        // A file that grows while it is read is no data file.
        if (static_cast<std::uintmax_t>(bytes.size()) > MaxReadFileBytes) return TooLarge(static_cast<std::uintmax_t>(bytes.size()));
        if (n.Value() < sizeof buffer) break;
    }
    return bytes;
}

std::optional<QByteArray> ReadFileBytes(const std::filesystem::path& path)
{
    auto read = ReadDataFile(path);
    if (!read) return std::nullopt;
    return std::move(read).Value();
}

QString DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    return DecodeCp932(bytes);
}

QByteArray EncodeCp932(const QString& text, bool* lossless)
{
    QStringEncoder whole("Shift_JIS");
    QByteArray encoded = whole(text);
    if (!whole.hasError()) {
        if (lossless) *lossless = true;
        return encoded;
    }
    // The encoder writes FC FC for characters it cannot map, so encode one
    // character at a time and substitute '?' where that happens.
    QByteArray out;
    out.reserve(text.size() * 2);
    bool allMapped = true;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QStringView piece = QStringView(text).mid(i, len);
        QStringEncoder one("Shift_JIS");
        QByteArray bytes = one(piece);
        if (one.hasError() || bytes.isEmpty()) {
            out.append('?');
            allMapped = false;
        } else {
            out.append(bytes);
        }
        i += len;
    }
    if (lossless) *lossless = allMapped;
    return out;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

std::vector<QStringView> SplitLineViews(QStringView text)
{
    std::vector<QStringView> lines;
    // One allocation for the 100,000 lines of a large table, not a doubling series of copies.
    lines.reserve(static_cast<std::size_t>(text.count(u'\n')) + 1);
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(text.sliced(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.push_back(text.sliced(start));
    return lines;
}

TResult<TTextLines> ReadTextLineViews(const std::filesystem::path& path)
{
    // A large file is decoded block by block as it is read: its bytes are never
    // whole in memory beside the text (a few megabytes of fresh pages fewer).
    constexpr std::size_t block = 256 * 1024;
    auto opened = TDataFileReader::Open(path);
    if (!opened) return Failure(opened.Error());
    TDataFileReader& file = opened.Value();
    if (file.Size() >= 4 * block) {
        TCp932Stream stream(static_cast<qsizetype>(file.Size()));
        std::vector<char> bytes(block);
        bool decoded = true, first = true;
        std::uintmax_t total = 0;
        while (decoded) {
            const auto got = file.Read(bytes.data(), block);
            if (!got) return Failure(got.Error());
            if (got.Value() == 0) break;
            total += got.Value();
            const QByteArrayView piece(bytes.data(), static_cast<qsizetype>(got.Value()));
            // A byte-order mark, or a file grown since it was opened: the whole-file path decides.
            decoded = !(first && (piece.startsWith("\xEF\xBB\xBF") || piece.startsWith("\xFF\xFE") || piece.startsWith("\xFE\xFF"))) &&
                      total <= file.Size() && stream.Append(piece);
            first = false;
        }
        if (decoded && stream.Finish()) {
            TTextLines text{stream.Take(), {}};
            text.Lines = SplitLineViews(text.Text);
            return text;
        }
    }
    const auto bytes = ReadDataFile(path);
    if (!bytes) return Failure(bytes.Error());
    TTextLines text{DecodeText(bytes.Value()), {}};
    text.Lines = SplitLineViews(text.Text);
    return text;
}

std::optional<QStringList> ReadTextLines(const std::filesystem::path& path)
{
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return SplitLines(DecodeText(*bytes));
}

QStringList SplitCsv(QStringView line)
{
    QStringList fields;
    if (line.isEmpty()) return fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        QString field;
        if (i < n && line[i] == u'"') {
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(line[i]);
                ++i;
            }
            // Text between a closing quote and the next comma is kept as it stands.
            while (i < n && line[i] != u',') field.append(line[i++]);
        } else {
            const qsizetype start = i;
            while (i < n && line[i] != u',') ++i;
            field = line.mid(start, i - start).toString();
        }
        fields.append(field);
        if (i >= n) break;
        ++i; // the comma
        if (i == n) {
            fields.append(QString());
            break;
        }
    }
    return fields;
}

namespace {
// Copies a trimmed ASCII number into buf without allocating; false when it is
// too long or holds a non-ASCII character.
bool NumberChars(QStringView text, char (&buf)[64], std::size_t& len)
{
    text = text.trimmed();
    if (text.isEmpty() || static_cast<std::size_t>(text.size()) >= sizeof buf) return false;
    len = 0;
    for (QChar c : text) {
        if (c.unicode() > 0x7F) return false;
        buf[len++] = static_cast<char>(c.unicode());
    }
    return true;
}
} // namespace

void TCsvFields::Split(QStringView line)
{
    views.clear();
    owned.clear();
    if (line.isEmpty()) return;
    if (line.contains(u'"')) {
        owned = SplitCsv(line);
        for (const QString& f : owned) views.emplace_back(f);
        return;
    }
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = line.indexOf(u',', start);
        if (comma < 0) {
            views.push_back(line.mid(start));
            break;
        }
        views.push_back(line.mid(start, comma - start));
        start = comma + 1;
    }
}

namespace {
// A trimmed decimal number through std::from_chars, which takes no plus sign.
template <typename T, typename... Format>
std::optional<T> FromChars(QStringView text, Format... format)
{
    char buf[64];
    std::size_t len = 0;
    if (!NumberChars(text, buf, len)) return std::nullopt;
    const char* first = buf;
    const char* last = buf + len;
    if (*first == '+') ++first;
    if (first == last) return std::nullopt;
    T value{};
    auto [ptr, ec] = std::from_chars(first, last, value, format...);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}
} // namespace

std::optional<int> ParseInteger(QStringView text)
{
    return FromChars<int>(text);
}

std::optional<double> ParseReal(QStringView text)
{
    // Only plain decimal forms: digits, sign, point and exponent (no inf, nan or hex).
    for (QChar c : text.trimmed()) {
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
    }
    auto value = FromChars<double>(text, std::chars_format::general);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

} // namespace tembrook
