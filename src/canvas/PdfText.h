#pragma once
#include <QByteArray>
#include <QStringList>

namespace tembrook {

// Qt's PDF writer maps the glyphs of its fonts back to text (their ToUnicode
// maps) for characters of the Basic Multilingual Plane only: a character
// beyond it (𠮷, common in Japanese names) is drawn, but search and copy lose
// it. Whether a document has such glyphs: used, but mapped to no text.
bool HasGlyphsWithoutText(const QByteArray& pdf);

// The document with an incremental update that maps those glyphs to their
// characters, given every text drawn into it in the order drawn (a font's
// glyphs are numbered in the order they were first drawn) and the family of
// its font (the characters that family lacks went to the font it fell back
// on). The document as it was when nothing is missing or when it cannot tell
// which glyph is which.
QByteArray WithTextBeyondBmp(const QByteArray& pdf, const QStringList& drawnTexts, const QString& family);

} // namespace tembrook
