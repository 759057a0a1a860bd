#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace tembrook {

// No file the program reads comes near this: a full region's largest table is about
// 10 MB and its raster 13 MB. Larger files are refused before any memory is taken.
constexpr std::uintmax_t MaxReadFileBytes = 64u << 20;

// Whole file as bytes, or the reason there are none, in words for the user: the
// file is missing, is not a regular file, is larger than MaxReadFileBytes, or the
// system's reason. Only regular files are read: opening a named pipe would wait
// for a writer for ever, and a device never ends.
TResult<QByteArray> ReadDataFile(const std::filesystem::path& path);

// A regular file open for reading, checked as ReadDataFile checks it, for a
// caller that reads a large file straight into its own memory (one copy of the
// bytes, not two).
class TDataFileReader {
public:
    // The failure is ReadDataFile's reason.
    static TResult<TDataFileReader> Open(const std::filesystem::path& path);
    TDataFileReader(TDataFileReader&& other) noexcept : fd(std::exchange(other.fd, -1)), size(other.size) {}
    TDataFileReader& operator=(TDataFileReader&&) = delete;
    ~TDataFileReader();

    // The file's size when it was opened.
    std::uintmax_t Size() const { return size; }
    // Up to count bytes into `into`; fewer only at the end of the file.
    TResult<std::size_t> Read(void* into, std::size_t count);

private:
    TDataFileReader(int fd, std::uintmax_t size) : fd(fd), size(size) {}
    int fd;
    std::uintmax_t size;
};

// ReadDataFile without the reason: nullopt when the file cannot be read.
std::optional<QByteArray> ReadFileBytes(const std::filesystem::path& path);

// Whether path names a regular file (following links), without opening it.
bool IsRegularFile(const std::filesystem::path& path);

// Text decoding of the data files: a UTF-8 or UTF-16 byte-order mark selects
// that encoding; anything else is code page 932 (Shift-JIS as Windows reads it).
QString DecodeText(const QByteArray& bytes);

// Code page 932 encoding. Characters without a CP932 form become '?'
// (the platform's default replacement); *lossless reports whether any did.
QByteArray EncodeCp932(const QString& text, bool* lossless = nullptr);

// Lines as a string list holds them: CR LF, LF or CR end a line; a final line
// break does not add an empty line; empty text has no lines.
QStringList SplitLines(const QString& text);

// Decoded lines of a file; nullopt when the file cannot be read.
std::optional<QStringList> ReadTextLines(const std::filesystem::path& path);

// The lines of SplitLines as views into the text, for large files: no string
// per line. The views stay valid while the text lives (moving it keeps them).
std::vector<QStringView> SplitLineViews(QStringView text);

struct TTextLines {
    QString Text;
    std::vector<QStringView> Lines; // into Text
};

// ReadTextLines as one decoded text and views of its lines; the failure is
// ReadDataFile's reason.
TResult<TTextLines> ReadTextLineViews(const std::filesystem::path& path);

// One CSV line split at commas. A field that begins with a double quote runs
// to the closing quote (a doubled quote inside stands for one) and loses the
// quotes; other fields are taken unchanged. A trailing comma adds an empty
// last field; an empty line has no fields.
QStringList SplitCsv(QStringView line);

// The fields of one CSV line split as SplitCsv does, without copying when the
// line holds no quote (the common case in large tables). The fields are views
// into the line or into the object, valid while both live and until the next Split.
class TCsvFields {
public:
    void Split(QStringView line);
    qsizetype size() const { return static_cast<qsizetype>(views.size()); }
    QStringView operator[](qsizetype i) const { return views[static_cast<std::size_t>(i)]; }

private:
    QStringList owned;
    std::vector<QStringView> views;
};

// Decimal integer (optional sign, surrounding blanks allowed), within 32 bits.
std::optional<int> ParseInteger(QStringView text);
// Decimal real with '.' as separator (surrounding blanks allowed); finite values only.
std::optional<double> ParseReal(QStringView text);

} // namespace tembrook
