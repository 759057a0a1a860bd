/*
 * Turns two text files, the sawing table and a municipality's requirement counts, into fixed
 * arrays indexed by kind, width and depth, and writes the counts back. LoadBuzai ties the steps
 * together: it reads both files, derives the capacities from the sawing table and the region's log
 * counts, and fills TBuzaiData only once both have parsed. FormatMembers and ParseMembers share
 * the ForEachMemberSize order, so changing that order changes the file format. Saving through
 * TBuzaiData keeps FileAsRead in step, and MembersFileChanged compares the disk against it.
 */
#include "members/Buzai.h"

#include "platform/NumberStream.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"
#include "platform/UserMessages.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace tembrook {

namespace {
int Saturate(std::int64_t v)
{
    // Clamping before the cast pins an oversized sum at the int limits instead of letting it wrap
    // to an unrelated count.
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
} // namespace

QString MemberKindName(int j)
{
    switch (j) {
    case 0: return QStringLiteral("コアドライ");
    case 1: return QStringLiteral("心去り");
    default: return QStringLiteral("集成材");
    }
}

QString MemberSizeName(int j, int k, int l)
{
    return QStringLiteral("%1 幅%2mm せい%3mm")
        .arg(MemberKindName(j))
        .arg(MemberWidths[static_cast<std::size_t>(k)])
        .arg(MemberDepths[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)]);
}

std::filesystem::path KidoriFile(const std::filesystem::path& dir) { return dir / "Kidori.txt"; }

TResult<TKidori> ParseKidori(const QByteArray& bytes, const std::filesystem::path& fileForMessages)
{
    TNumberStream in(bytes);
    for (int i = 0; i < 3; ++i) in.SkipLine();
    TKidori kidori;
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d) {
        // The bound is inclusive on purpose: n runs from 0 to 30, the leading number plus 3 x 2 x
        // 5 sizes.
        for (int n = 0; n <= MemberKindCount * MemberWidthCount * MemberDepthCount; ++n) {
            const auto value = in.NextInteger();
            if (!value) {
                return Failure(
                    QStringLiteral("ファイル \"%1\" の形式が正しくありません: 径級 %2mm の %3 番目の数値がないか、整数ではありません.")
                        .arg(PathText(fileForMessages))
                        .arg(d * 20)
                        .arg(n + 1));
            }
            if (n == 0) continue; // a leading number per class that carries nothing we use
            // Undoes the j, k, l nesting of the file. For n = 18 the index is 17: j = 17 / 10 = 1,
            // k = 17 / 5 % 2 = 1, l = 17 % 5 = 2, so heart-free, 120 mm wide, 240 mm deep.
            const int index = n - 1;
            const int j = index / (MemberWidthCount * MemberDepthCount);
            const int k = index / MemberDepthCount % MemberWidthCount;
            const int l = index % MemberDepthCount;
            MemberAt(kidori[d], j, k, l) = *value;
        }
    }
    return kidori;
}

TResult<TKidori> ReadKidori(const std::filesystem::path& file)
{
    const auto bytes = ReadDataFile(file);
    if (!bytes) return Failure(QStringLiteral("ファイル \"%1\" を読み込めません: %2").arg(PathText(file), bytes.Error()));
    return ParseKidori(bytes.Value(), file);
}

TMembers ComputeCapMembers(const TKeibetsuNum& keibetsu, const TKidori& kidori)
{
    TMembers cap{};
    for (int s = 0; s < SpeciesCount; ++s) {
        const auto& logs = keibetsu[static_cast<std::size_t>(s)];
        auto& capS = cap[static_cast<std::size_t>(s)];
        ForEachMemberSize([&](int j, int k, int l) {
            // The skipped entries keep the zero that cap was initialised with.
            if (j == CoreDryKind && s != 0) return; // core-dried members are made of larch only
            // The log count is widened to 64 bits before the multiplication, so neither a product
            // nor the running sum is limited to int.
            std::int64_t sum = 0;
            for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d)
                sum += std::int64_t{logs[static_cast<std::size_t>(d)]} * MemberAt(kidori[d], j, k, l);
            MemberAt(capS, j, k, l) = Saturate(sum);
        });
        // The glulam entries count laminae: every depth is built from the laminae of depth index 0.
        for (int k = 0; k < MemberWidthCount; ++k) {
            // Taken out before the loop below, which overwrites depth index 0 as well. With 100
            // laminae the five depths get 100 / 4 = 25, then 14, 12, 11 and 10, rounded down. Each
            // figure assumes that all laminae go into that one depth, so the five must not be
            // added up.
            const int laminae = MemberAt(capS, GlulamKind, k, 0);
            for (int l = MemberDepthCount - 1; l >= 0; --l)
                MemberAt(capS, GlulamKind, k, l) = laminae / LaminaCounts[static_cast<std::size_t>(l)];
        }
    }
    return cap;
}

std::filesystem::path MembersFile(const std::filesystem::path& dir, int no)
{
    return NumberedFile(dir, "Members", "MNum", no, ".txt");
}

QByteArray FormatMembers(const TMembers& members)
{
    QByteArray out;
    for (int s = 0; s < SpeciesCount; ++s) {
        ForEachMemberSize([&](int j, int k, int l) {
            // Five ints of at most 11 characters, four blanks, CR LF and the terminator need 62
            // bytes, so no line is truncated.
            char line[80];
            std::snprintf(line, sizeof line, "%d %d %d %d %5d\r\n", s, j, k, l,
                          MemberAt(members[static_cast<std::size_t>(s)], j, k, l));
            out += line;
        });
    }
    return out;
}

TResult<TMembers> ParseMembers(const QByteArray& bytes, const std::filesystem::path& fileForMessages)
{
    const QStringList lines = SplitLines(QString::fromLatin1(bytes));
    const auto malformed = [&](int lineNo) {
        return Failure(QStringLiteral("ファイル \"%1\" の形式が正しくありません: %2 行目に必要量(本)が読めません.")
                           .arg(PathText(fileForMessages))
                           .arg(lineNo));
    };
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    TMembers members{};
    int lineIndex = 0;
    for (int s = 0; s < SpeciesCount; ++s) {
        bool ok = true;
        ForEachMemberSize([&](int j, int k, int l) {
            // A callback cannot break out of ForEachMemberSize, so after the first error the
            // remaining calls do nothing. lineIndex then still points at the bad line, and
            // lineIndex + 1 is its number in the message.
            if (!ok) return;
            if (lineIndex >= lines.size()) { ok = false; return; }
            const QStringList fields = lines[lineIndex].split(blanks, Qt::SkipEmptyParts);
            if (fields.size() < 5) { ok = false; return; }
            // The four leading numbers must be integers, but they are not compared with s, j, k
            // and l; the line's position alone decides where the count goes.
            for (int f = 0; f < 4; ++f)
                if (!ParseInteger(fields[f])) { ok = false; return; }
            const auto count = ParseInteger(fields[4]);
            if (!count || *count < 0) { ok = false; return; }
            MemberAt(members[static_cast<std::size_t>(s)], j, k, l) = *count;
            ++lineIndex;
        });
        if (!ok) return malformed(lineIndex + 1);
    }
    return members;
}

TResult<TMembers> ReadMembers(const std::filesystem::path& file)
{
    std::error_code ec;
    // Only a definite "not there" means zeros. If the check itself fails, the read below is
    // attempted and reports its own error.
    if (!std::filesystem::exists(file, ec) && !ec) return TMembers{};
    const auto bytes = ReadDataFile(file);
    if (!bytes) return Failure(QStringLiteral("ファイル \"%1\" を読み込めません: %2").arg(PathText(file), bytes.Error()));
    return ParseMembers(bytes.Value(), file);
}

TResult<> SaveMembers(const std::filesystem::path& dir, int no, const TMembers& members)
{
    const auto file = MembersFile(dir, no);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (ec)
        return Failure(QStringLiteral("フォルダ \"%1\" を作成できません: %2")
                           .arg(PathText(file.parent_path()), QString::fromStdString(ec.message())));
    return WriteFileAtomically(file, FormatMembers(members));
}

TResult<> LoadBuzai(const TRegion& region, int no, TBuzaiData& data)
{
    if (!IsMunicipality(no)) return Failure(SelectMunicipalityFirstMessage());
    auto kidori = ReadKidori(KidoriFile(region.Dir));
    if (!kidori) return Failure(kidori.Error());
    auto members = ReadMembers(MembersFile(region.Dir, no));
    if (!members) return Failure(members.Error());
    // Nothing in data is touched before this point, so either failure above leaves the caller's
    // values whole.
    data.No = no;
    data.Kidori = kidori.Value();
    data.capMembers = ComputeCapMembers(region.ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum, data.Kidori);
    data.Members = members.Value();
    data.FileAsRead = ReadFileBytes(MembersFile(region.Dir, no));
    return {};
}

bool MembersFileChanged(const std::filesystem::path& dir, const TBuzaiData& data)
{
    // A comparison of bytes, not counts: a file rewritten with the same numbers but other spacing
    // counts as changed.
    return ReadFileBytes(MembersFile(dir, data.No)) != data.FileAsRead;
}

TResult<> SaveMembers(const std::filesystem::path& dir, TBuzaiData& data)
{
    auto saved = SaveMembers(dir, data.No, data.Members);
    // Uses the bytes just written rather than reading the file again, so a save by another program
    // right afterwards still shows as a difference.
    if (saved) data.FileAsRead = FormatMembers(data.Members);
    return saved;
}

} // namespace tembrook
