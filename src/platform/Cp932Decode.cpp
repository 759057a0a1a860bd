#include "Cp932Decode.h"
#include "ZeroFilledArray.h"

#include <QList>
#include <QStringDecoder>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace tembrook {

namespace {
constexpr char16_t NoCharacter = 0xFFFF; // not one whole character: the system's decoder decides

bool IsLeadByte(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

QString SystemDecode(QByteArrayView bytes)
{
    QStringDecoder decoder("Shift_JIS");
    return decoder(bytes);
}

struct TCp932Table {
    std::array<char16_t, 256> Single{};
    // [lead byte][trail byte]; rows of bytes that lead no pair stay empty.
    std::vector<std::array<char16_t, 256>> Pairs = std::vector<std::array<char16_t, 256>>(256);
    bool Usable = false;
    bool AsciiIsIdentity = false; // bytes below 0x80 stand for themselves
};

// Every single byte and every lead/trail pair, each followed by a line feed
// (which no pair can swallow: trail bytes start at 0x40), decoded in one call.
std::unique_ptr<TCp932Table> BuildTable()
{
    auto table = std::make_unique<TCp932Table>();
    table->Single.fill(NoCharacter);
    for (auto& row : table->Pairs) row.fill(NoCharacter);
    struct TEntry {
        unsigned Lead, Trail; // Trail 256: a single byte
    };
    std::vector<TEntry> entries;
    QByteArray probe;
    for (unsigned b = 0; b < 256; ++b) {
        if (b == '\n' || IsLeadByte(b)) continue;
        entries.push_back({b, 256});
        probe.append(static_cast<char>(b)).append('\n');
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(lead)) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            entries.push_back({lead, trail});
            probe.append(static_cast<char>(lead)).append(static_cast<char>(trail)).append('\n');
        }
    }
    const QString decoded = SystemDecode(probe);
    const QList<QStringView> parts = QStringView(decoded).split(u'\n');
    // One part per entry and an empty one after the last line feed; anything
    // else means the decoder does not work as assumed: no table, no harm.
    if (parts.size() != static_cast<qsizetype>(entries.size()) + 1) return table;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const QStringView part = parts[static_cast<qsizetype>(k)];
        if (part.size() != 1 || part[0] == QChar::ReplacementCharacter || part[0].isSurrogate()) continue;
        const TEntry& e = entries[k];
        (e.Trail == 256 ? table->Single[e.Lead] : table->Pairs[e.Lead][e.Trail]) = part[0].unicode();
    }
    table->Single['\n'] = u'\n';
    table->Usable = true;
    table->AsciiIsIdentity = true;
    for (unsigned b = 0; b < 0x80; ++b) table->AsciiIsIdentity = table->AsciiIsIdentity && table->Single[b] == b;
    return table;
}

const TCp932Table& Table()
{
    static const std::unique_ptr<TCp932Table> table = BuildTable();
    return *table;
}
} // namespace

TCp932Stream::TCp932Stream(qsizetype capacity) : text(capacity, Qt::Uninitialized)
{
    AdviseHugePages(text.data(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
}

bool TCp932Stream::Append(QByteArrayView piece)
{
    const TCp932Table& table = Table();
    if (!table.Usable) return false;
    const auto* in = reinterpret_cast<const unsigned char*>(piece.data());
    const qsizetype size = piece.size();
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype n = length;
    const qsizetype room = text.size();
    qsizetype i = 0;
    if (pendingLead >= 0 && size > 0) {
        if (n >= room) return false;
        const char16_t c = table.Pairs[static_cast<std::size_t>(pendingLead)][in[0]];
        if (c == NoCharacter) return false;
        out[n++] = c;
        pendingLead = -1;
        i = 1;
    }
    while (i < size) {
        // Most bytes are ASCII digits and commas: eight at a time while no high bit is set.
        if (table.AsciiIsIdentity) {
            while (i + 8 <= size && n + 8 <= room) {
                std::uint64_t word;
                std::memcpy(&word, in + i, 8);
                if (word & 0x8080808080808080u) break;
                for (int k = 0; k < 8; ++k) out[n + k] = in[i + k];
                n += 8;
                i += 8;
            }
            if (i >= size) break;
        }
        if (n >= room) return false;
        const unsigned b = in[i];
        char16_t c;
        if (IsLeadByte(b)) {
            if (i + 1 >= size) {
                pendingLead = static_cast<int>(b);
                break;
            }
            c = table.Pairs[b][in[i + 1]];
            i += 2;
        } else {
            c = table.Single[b];
            ++i;
        }
        if (c == NoCharacter) return false;
        out[n++] = c;
    }
    length = n;
    return true;
}

bool TCp932Stream::Finish() { return pendingLead < 0; }

QString TCp932Stream::Take()
{
    text.truncate(length);
    return std::move(text);
}

QString DecodeCp932(QByteArrayView bytes)
{
    // Small texts: building the table would cost more than it saves.
    if (bytes.size() < 16384) return SystemDecode(bytes);
    TCp932Stream stream(bytes.size());
    if (!stream.Append(bytes) || !stream.Finish()) return SystemDecode(bytes);
    return stream.Take();
}

} // namespace tembrook
