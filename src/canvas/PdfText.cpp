/*
 * Finds glyphs a PDF's Type 0 fonts use without a text mapping, and gives them the characters
 * beyond U+FFFF that were drawn. FontsWithUnmappedGlyphs compares each font's CIDSet with its
 * ToUnicode map; WithTextBeyondBmp sorts the drawn characters by font, pairs them by position with
 * the unmapped glyphs and appends extended maps as an incremental update. The pairing relies on
 * glyph numbers rising in the order the characters were first drawn. Where fonts or counts don't
 * match up, or the file's structure isn't as expected, the PDF is returned unchanged.
 */
#include "canvas/PdfText.h"

#include <QFont>
#include <QRawFont>
#include <QRegularExpression>
#include <algorithm>
#include <QString>
#include <map>
#include <set>
#include <vector>

namespace tembrook {

namespace {

// The PDF as text: every byte one character, so offsets are byte offsets.
QString Latin1(const QByteArray& pdf) { return QString::fromLatin1(pdf); }

// "N 0 obj" .. "endobj" of object n (the last definition, as readers take it).
QString ObjectText(const QString& pdf, int n)
{
    // The number must start a line, so looking for object 2 does not hit "12 0 obj".
    const QRegularExpression head(QStringLiteral("(^|[\\r\\n])%1 0 obj\\b").arg(n));
    qsizetype start = -1;
    for (auto it = head.globalMatch(pdf); it.hasNext();) start = it.next().capturedEnd();
    if (start < 0) return {};
    const qsizetype end = pdf.indexOf(QStringLiteral("endobj"), start);
    return end < 0 ? QString() : pdf.mid(start, end - start);
}

int Reference(const QString& text, const QString& key)
{
    // Returns -1 when the key is absent; ObjectText finds no object -1 and returns an empty
    // string, so chained lookups end empty without checks in between.
    const auto m = QRegularExpression(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(key)).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The bytes of an unfiltered stream object, /Length of them (given there or in an object of its own).
QString StreamOf(const QString& pdf, const QString& object)
{
    // Filtered streams come back empty, which makes the caller skip that font.
    if (object.contains(QStringLiteral("/Filter"))) return {};
    const auto length = QRegularExpression(QStringLiteral("/Length\\s+(\\d+)(\\s+0\\s+R)?")).match(object);
    qsizetype start = object.indexOf(QStringLiteral("stream"));
    if (!length.hasMatch() || start < 0) return {};
    // "/Length 12 0 R" fills the second capture, and the number is then read from the body of
    // object 12. Text that is no number gives 0 and is rejected below.
    const qsizetype bytes = length.captured(2).isEmpty() ? length.captured(1).toLongLong()
                                                         : ObjectText(pdf, length.captured(1).toInt()).trimmed().toLongLong();
    // Steps over the word "stream" and one line end only, since a further newline would already be
    // data.
    start += 6;
    if (object.mid(start, 2) == QStringLiteral("\r\n")) start += 2;
    else if (object.mid(start, 1) == QStringLiteral("\n")) start += 1;
    // Also catches a length that runs past the object's text, so a stream is returned whole or not
    // at all.
    if (bytes <= 0 || start + bytes > object.size()) return {};
    return object.mid(start, bytes);
}

// A Type 0 font's text map and the glyphs it uses but maps to nothing.
struct TFontText {
    QString BaseFont;
    int CMap = -1;
    QString CMapText;
    std::vector<int> Unmapped;
};

std::vector<TFontText> FontsWithUnmappedGlyphs(const QString& pdf)
{
    std::vector<TFontText> fonts;
    // Expects the keys in this order; [^<>] keeps a match within one dictionary. The captures are
    // the font name, the descendant font's object and the text map's object.
    static const QRegularExpression type0(QStringLiteral("/Subtype\\s*/Type0\\s*/BaseFont\\s*/([^\\s/]+)[^<>]*?/DescendantFonts\\s*\\[\\s*(\\d+)\\s+0\\s+R\\s*\\][^<>]*?/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
    static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    for (auto it = type0.globalMatch(pdf); it.hasNext();) {
        const auto m = it.next();
        TFontText font;
        font.BaseFont = m.captured(1);
        font.CMap = m.captured(3).toInt();
        font.CMapText = StreamOf(pdf, ObjectText(pdf, font.CMap));
        // The glyph set is reached by way of the descendant font, its FontDescriptor and that
        // one's CIDSet.
        const int descriptor = Reference(ObjectText(pdf, m.captured(2).toInt()), QStringLiteral("FontDescriptor"));
        const QString cidSet = StreamOf(pdf, ObjectText(pdf, Reference(ObjectText(pdf, descriptor), QStringLiteral("CIDSet"))));
        // Without both the map and the glyph set, used and mapped glyphs cannot be compared.
        if (font.CMapText.isEmpty() || cidSet.isEmpty()) continue;
        std::set<int> mapped;
        // Splitting at "beginbf" leaves blocks that start with "range" or "char"; the text before
        // the first one matches neither and is ignored.
        for (const QString& block : font.CMapText.split(QStringLiteral("beginbf"))) {
            if (block.startsWith(QStringLiteral("range")))
                for (auto r = range.globalMatch(block); r.hasNext();) {
                    const auto g = r.next();
                    // Only the source codes count: <0003> <0005> <0041> marks glyphs 3, 4 and 5 as
                    // mapped.
                    for (int cid = g.captured(1).toInt(nullptr, 16); cid <= g.captured(2).toInt(nullptr, 16); ++cid) mapped.insert(cid);
                }
            else if (block.startsWith(QStringLiteral("char")))
                for (auto c = single.globalMatch(block); c.hasNext();) mapped.insert(c.next().captured(1).toInt(nullptr, 16));
        }
        // The glyphs used: one bit per glyph number, the highest bit first.
        for (qsizetype i = 0; i < cidSet.size(); ++i)
            for (int bit = 0; bit < 8; ++bit) {
                // Byte 2, bit 3 is glyph 19, tested with mask 0x10. Glyph 0, the missing-glyph
                // shape, is left out. Unmapped ends up ascending, which the pairing in
                // WithTextBeyondBmp needs.
                const int cid = int(i) * 8 + bit;
                if (cid > 0 && (cidSet[i].unicode() >> (7 - bit) & 1) && !mapped.count(cid)) font.Unmapped.push_back(cid);
            }
        if (!font.Unmapped.empty()) fonts.push_back(font);
    }
    return fonts;
}

QString Hex(unsigned value, int digits) { return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper(); }

} // namespace

// Fonts whose map or glyph set cannot be read are skipped, so false does not prove that every
// glyph has text.
bool HasGlyphsWithoutText(const QByteArray& pdf) { return !FontsWithUnmappedGlyphs(Latin1(pdf)).empty(); }

QByteArray WithTextBeyondBmp(const QByteArray& pdf, const QStringList& drawnTexts, const QString& family)
{
    const QString text = Latin1(pdf);
    const std::vector<TFontText> fonts = FontsWithUnmappedGlyphs(text);
    // The characters beyond the plane, in the order first drawn: those the
    // document's font has went to it, the others to the one font it fell back on.
    const QRawFont primary = QRawFont::fromFont(QFont(family));
    std::vector<char32_t> own, fallen;
    for (const QString& drawn : drawnTexts)
        for (const char32_t c : drawn.toUcs4()) {
            if (c <= 0xFFFF) continue;
            std::vector<char32_t>& to = primary.supportsCharacter(uint(c)) ? own : fallen;
            // Each character is kept once, as its repeats share one glyph; duplicates would upset
            // the count comparison below.
            if (std::find(to.begin(), to.end(), c) == to.end()) to.push_back(c);
        }
    const QString primaryName = QString(family).remove(u' ');
    const TFontText* ownFont = nullptr;
    const TFontText* fallback = nullptr;
    for (const TFontText& font : fonts) {
        // Drops a subset prefix, so "ABCDEF+MyFont-Bold" matches the family "My Font". The spaces
        // were removed above for this comparison.
        const bool isOwn = font.BaseFont.section(u'+', -1).startsWith(primaryName);
        if ((isOwn && ownFont) || (!isOwn && fallback)) return pdf;  // cannot tell which glyph is which
        (isOwn ? ownFont : fallback) = &font;
    }
    std::vector<std::pair<const TFontText*, const std::vector<char32_t>*>> mapped;
    for (const auto& [font, chars] : {std::pair{ownFont, &own}, std::pair{fallback, &fallen}}) {
        if (!font) continue;
        // Glyph and character are matched by position alone, so with unequal counts some glyphs
        // would get the wrong text.
        if (font->Unmapped.size() != chars->size()) return pdf;
        mapped.emplace_back(font, chars);
    }
    if (mapped.empty()) return pdf;

    // Each font's text map again, with its glyphs beyond the plane added.
    QByteArray objects;
    std::vector<std::pair<int, qsizetype>> offsets;  // object number, offset within objects
    for (const auto& [font, chars] : mapped) {
        QString entries;
        for (std::size_t i = 0; i < chars->size(); ++i) {
            // Splits the character into a UTF-16 surrogate pair: U+20BB7 less 0x10000 is 0x10BB7,
            // giving D842 and DFB7, so glyph 0x15 gets the entry "<0015> <D842DFB7>".
            const char32_t c = (*chars)[i] - 0x10000;
            entries += QStringLiteral("<%1> <%2%3>\n").arg(Hex(unsigned(font->Unmapped[i]), 4), Hex(0xD800 + (c >> 10), 4),
                                                               Hex(0xDC00 + (c & 0x3FF), 4));
        }
        QString cmap = font->CMapText;
        const qsizetype end = cmap.indexOf(QStringLiteral("endcmap"));
        if (end < 0) return pdf;
        cmap.insert(end, QStringLiteral("%1 beginbfchar\n%2endbfchar\n").arg(chars->size()).arg(entries));
        const QByteArray stream = cmap.toLatin1();
        // Offsets are relative here, because where the objects start in the file is known only
        // once the output is laid out.
        offsets.emplace_back(font->CMap, objects.size());
        // Reusing the map's object number lets the font's existing ToUnicode reference lead to the
        // new definition.
        objects += QByteArray::number(font->CMap) + " 0 obj\n<< /Length " + QByteArray::number(stream.size()) +
                   " >>\nstream\n" + stream + "\nendstream\nendobj\n";
    }

    // An incremental update: the text maps again, a cross-reference section for them and a trailer.
    static const QRegularExpression startxref(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const auto last = startxref.match(text);
    const qsizetype trailer = text.lastIndexOf(QStringLiteral("trailer"));
    // A file without a plain trailer, such as one with only a cross-reference stream, is returned
    // as it came.
    if (!last.hasMatch() || trailer < 0) return pdf;
    const QString trailerText = text.mid(trailer, last.capturedStart() - trailer);
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailerText);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailerText);
    const auto info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+\\s+\\d+\\s+R)")).match(trailerText);
    if (!size.hasMatch() || !root.hasMatch()) return pdf;
    // The original bytes stay in front untouched, so the offsets in the old cross-reference table
    // remain valid.
    QByteArray out = pdf;
    if (!out.endsWith('\n')) out += '\n';
    const qsizetype objectsAt = out.size();
    out += objects;
    const qsizetype xrefAt = out.size();
    out += "xref\n";
    // Each object gets a subsection of its own, as the numbers need not be consecutive. An entry
    // must be exactly 20 bytes, hence the ten-digit offset and the space before the newline.
    for (const auto& [number, offset] : offsets)
        out += QByteArray::number(number) + " 1\n" +
               QStringLiteral("%1").arg(objectsAt + offset, 10, 10, QLatin1Char('0')).toLatin1() + " 00000 n \n";
    // No new object numbers were added, so Size carries over; Prev leads readers to the old table
    // for all other objects.
    out += "trailer\n<< /Size " + size.captured(1).toLatin1() + " /Root " + root.captured(1).toLatin1();
    if (info.hasMatch()) out += " /Info " + info.captured(1).toLatin1();
    out += " /Prev " + last.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

} // namespace tembrook
