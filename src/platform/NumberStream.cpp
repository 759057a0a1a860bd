/*
 * Walks a byte buffer with one forward position that NextInteger and SkipLine share. NextInteger
 * also notes where its token began, and Line counts line breaks up to there.
 */
#include "NumberStream.h"

#include <charconv>

namespace tembrook {

namespace {
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

std::optional<int> TNumberStream::NextInteger()
{
    while (pos < data.size() && IsSeparator(data[pos])) ++pos;
    tokenStart = pos;
    if (pos >= data.size()) return std::nullopt;
    const qsizetype start = pos;
    while (pos < data.size() && !IsSeparator(data[pos])) ++pos;
    const char* first = data.constData() + start;
    const char* last = data.constData() + pos;
    if (*first == '+') ++first;
    if (first == last) return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // A token must be a number to its last character: "12x" gives nullopt, not 12. The position is
    // already past the token, so the next call goes on behind it.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

int TNumberStream::Line() const
{
    int line = 1;
    for (qsizetype i = 0; i < tokenStart; ++i) {
        if (data[i] == '\n') ++line;
        else if (data[i] == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n')) ++line;
    }
    return line;
}

void TNumberStream::SkipLine()
{
    while (pos < data.size()) {
        const char c = data[pos++];
        if (c == '\n') return;
        if (c == '\r') {
            if (pos < data.size() && data[pos] == '\n') ++pos;
            return;
        }
    }
}

} // namespace tembrook
