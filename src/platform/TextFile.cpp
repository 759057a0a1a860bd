#include "TextFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <cmath>
#include <fstream>

namespace tembrook {

std::optional<QByteArray> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > MaxReadFileBytes) return std::nullopt;
    QByteArray bytes;
    // One read into a block of the file's size, then a check that nothing follows.
    if (!ec && size > 0) {
        bytes.resize(static_cast<qsizetype>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<qsizetype>(in.gcount()));
        if (in.bad()) return std::nullopt;
        if (in.gcount() < static_cast<std::streamsize>(size)) return bytes;  // shrank while read: what was there
    }
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<qsizetype>(in.gcount()));
        // A file that grows while it is read, or a device, is no data file.
        if (static_cast<std::uintmax_t>(bytes.size()) > MaxReadFileBytes) return std::nullopt;
        if (in.eof()) break;
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

QString DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    QStringDecoder decoder("Shift_JIS");
    return decoder(bytes);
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

std::optional<TTextLines> ReadTextLineViews(const std::filesystem::path& path)
{
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    std::optional<TTextLines> text(TTextLines{DecodeText(*bytes), {}});
    text->Lines = SplitLineViews(text->Text);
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
