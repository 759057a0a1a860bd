#pragma once
#include "model/Region.h"
#include "platform/FixedArray.h"
#include "platform/Result.h"

#include <QString>
#include <array>
#include <filesystem>
#include <optional>

namespace tembrook {

// Member kinds j: 0 core-dried (larch only), 1 heart-free sawn, 2 glulam.
constexpr int MemberKindCount = 3;
constexpr int MemberWidthCount = 2;
constexpr int MemberDepthCount = 5;
constexpr int CoreDryKind = 0;
constexpr int GlulamKind = 2;

constexpr std::array<int, MemberWidthCount> MemberWidths{105, 120}; // mm
constexpr std::array<std::array<int, MemberDepthCount>, MemberWidthCount> MemberDepths{{
    {105, 210, 240, 270, 300}, // mm, width 105
    {120, 210, 240, 270, 300}, // mm, width 120
}};
constexpr std::array<int, MemberDepthCount> LaminaCounts{4, 7, 8, 9, 10}; // laminae per glulam member

// The diameter classes the sawing table covers (d x 20 mm = 120..420 mm).
constexpr int KidoriFirstClass = 6;
constexpr int KidoriLastClass = 21;

// One integer per member size: [j][k][l].
using TMemberSizes = std::array<std::array<std::array<int, MemberDepthCount>, MemberWidthCount>, MemberKindCount>;
// Pieces per species and member size: [s][j][k][l] (Members, capMembers).
using TMembers = std::array<TMemberSizes, SpeciesCount>;
// Pieces (laminae for glulam) one log of class d yields: Kidori[d][j][k][l], d = 6..21.
using TKidori = TFixedArray<TMemberSizes, KidoriFirstClass, KidoriLastClass>;

inline int& MemberAt(TMemberSizes& sizes, int j, int k, int l)
{
    return sizes[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)][static_cast<std::size_t>(l)];
}
inline int MemberAt(const TMemberSizes& sizes, int j, int k, int l)
{
    return sizes[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)][static_cast<std::size_t>(l)];
}

// Calls f(j, k, l) for every member size in file and grid order: j outermost, l innermost.
template <typename F>
void ForEachMemberSize(F&& f)
{
    for (int j = 0; j < MemberKindCount; ++j)
        for (int k = 0; k < MemberWidthCount; ++k)
            for (int l = 0; l < MemberDepthCount; ++l) f(j, k, l);
}

// Kind names as the requirement grid labels them: "コアドライ", "心去り", "集成材".
QString MemberKindName(int j);
// "心去り 幅105mm せい210mm": the member size in messages.
QString MemberSizeName(int j, int k, int l);

// ---- Sawing table Kidori.txt ----
std::filesystem::path KidoriFile(const std::filesystem::path& dir);
// Three header lines, then 16 groups of 31 integers (the first of each group ignored).
TResult<TKidori> ParseKidori(const QByteArray& bytes, const std::filesystem::path& fileForMessages);
TResult<TKidori> ReadKidori(const std::filesystem::path& file);

// ---- Capacities ----
// Largest piece counts the resource yields: per-log yields times logs, summed over the
// classes; glulam depths from the laminae sum of depth index 0. Core-dried only for larch.
TMembers ComputeCapMembers(const TKeibetsuNum& keibetsu, const TKidori& kidori);

// ---- Requirement file Members/MNumNNN.txt ----
std::filesystem::path MembersFile(const std::filesystem::path& dir, int no);
// 90 lines "%d %d %d %d %5d" CR LF, s outermost, then j, k, l.
QByteArray FormatMembers(const TMembers& members);
// The fifth number of each of the first 90 lines, by line position; a required count is
// a non-negative integer.
TResult<TMembers> ParseMembers(const QByteArray& bytes, const std::filesystem::path& fileForMessages);
// All zeros when the file does not exist.
TResult<TMembers> ReadMembers(const std::filesystem::path& file);
// Creates the Members folder when missing and replaces the file atomically.
TResult<> SaveMembers(const std::filesystem::path& dir, int no, const TMembers& members);

// ---- What the requirement window holds for one municipality ----
struct TBuzaiData {
    int No = 0; // municipality the fields belong to
    TKidori Kidori;
    TMembers capMembers{};
    TMembers Members{};
    // The requirement file's bytes when they were read or last saved; nullopt when
    // there was no file. Another program's save in between shows as a difference.
    std::optional<QByteArray> FileAsRead;
};

// Whether the requirement file is no longer what data.FileAsRead says it was.
bool MembersFileChanged(const std::filesystem::path& dir, const TBuzaiData& data);
// SaveMembers for the window's data; on success FileAsRead follows the new file.
TResult<> SaveMembers(const std::filesystem::path& dir, TBuzaiData& data);

// Reads Kidori.txt and the municipality's requirement file and computes the capacities.
// On failure data is left as it was and the message names the file.
TResult<> LoadBuzai(const TRegion& region, int no, TBuzaiData& data);


} // namespace tembrook
