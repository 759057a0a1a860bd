#pragma once
#include <QByteArrayView>
#include <QString>

namespace tembrook {

// Code page 932 text as the system's Shift_JIS decoder reads it, character for
// character, but through a table built once from that decoder: the region's
// largest table (100,000 forest lines) decodes several times faster. Bytes the
// table does not hold as one whole character (an invalid or unassigned pair, a
// lead byte at the end) send the whole text to the system's decoder, so damaged
// text reads exactly as before.
QString DecodeCp932(QByteArrayView bytes);

// The table decoder fed piece by piece (a large file read in blocks, never
// whole in memory): a pair split between two pieces is joined. Append and
// Finish return false where the table cannot decode the text; the caller then
// decodes the whole text with DecodeCp932.
class TCp932Stream {
public:
    // Room for `capacity` characters: a text of n bytes never decodes to more than n.
    explicit TCp932Stream(qsizetype capacity);
    bool Append(QByteArrayView piece);
    bool Finish();
    QString Take();

private:
    QString text;
    qsizetype length = 0;
    int pendingLead = -1; // a lead byte that ended the last piece
};

} // namespace tembrook
