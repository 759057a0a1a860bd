#pragma once
#include <QByteArray>
#include <optional>

namespace tembrook {

// Reads whitespace-separated integers from text the way a text-file read of
// an integer does: blanks, tabs and line breaks before a number are skipped,
// and a number ends at the next blank, tab or line break.
class TNumberStream {
public:
    explicit TNumberStream(QByteArray bytes) : data(std::move(bytes)) {}

    // The next number; nullopt at the end of the text or when the token is not an integer.
    std::optional<int> NextInteger();
    // Discards everything up to and including the next line break.
    void SkipLine();
    bool AtEnd() const { return pos >= data.size(); }
    // Line (1-based) of the number last read or attempted, for error messages.
    int Line() const;

private:
    QByteArray data;
    qsizetype pos = 0;
    qsizetype tokenStart = 0;
};

} // namespace tembrook
