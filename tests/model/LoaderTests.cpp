#include "RegionFiles.h"

#include "model/FileError.h"
#include "model/RegionLoaders.h"
#include "platform/Message.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tembrook;
using tembrook::testing::TRegionFiles;

namespace {

// What one load left behind. The region is kept even when loading failed, holding whatever was
// read up to then. Both large objects sit on the heap, so returning the struct moves only
// pointers.
struct TLoaded {
    std::unique_ptr<TRegion> Region = std::make_unique<TRegion>();
    std::unique_ptr<TStatusPanels> Status = std::make_unique<TStatusPanels>();
    QStringList Messages;
    QString Fatal; // FileError message, empty when loading succeeded
    QString Detail; // its line and reason
};

// Writes the files as they stand now, so edits made after this call do not count. Only FileError
// is caught; another kind of exception fails the test by itself.
TLoaded LoadAll(TRegionFiles& files)
{
    TLoaded out;
    out.Region->Dir = files.Write();
    // Must exist before the load starts, since it is there to catch a message shown during it.
    TMessageRecorder recorder;
    try {
        LoadRegionFiles(*out.Region, *out.Status);
    } catch (const FileError& e) {
        out.Fatal = e.Message();
        out.Detail = e.Detail();
    }
    // Loaders show nothing; what they warn of waits in the region.
    EXPECT_TRUE(recorder.Messages().isEmpty());
    // Copied after a failed load too, so a test can see the warnings that came before the error.
    out.Messages = out.Region->LoadWarnings;
    return out;
}

// Builds the expected text through FileError itself, so the tests depend on the reported name and
// not on the wording around it.
QString Fatal(const char* name) { return FileError(QString::fromLatin1(name)).Message(); }

} // namespace

TEST(LoadRegion, FillsEveryTableInOrder)
{
    TRegionFiles files;
    auto r = LoadAll(files);
    ASSERT_TRUE(r.Fatal.isEmpty()) << r.Fatal.toStdString();
    EXPECT_TRUE(r.Messages.isEmpty());
    const TRegion& g = *r.Region;
    EXPECT_FALSE(g.RestrictedMode);
    // Municipalities are numbered from 1. Slot 0 stays blank, and 0 is also the number a business
    // gets when its municipality is unknown.
    EXPECT_TRUE(g.ShichosonData[0].Name.isEmpty());
    for (int m = 1; m <= MunicipalityCount; ++m) EXPECT_EQ(g.ShichosonData[m].Chiishisu, 17);
    EXPECT_EQ(g.ShichosonData[5].Name, "町5");
    EXPECT_EQ(g.ShichosonName[1][2], "町2");
    // Municipality 14 is in subprefecture 2, while 1 and 13 are in subprefecture 1; the lead time
    // checks below rely on that split.
    EXPECT_EQ(g.ShichosonData[14].ShinkokyokuNo, 2);

    // Sub-compartments: ages clamped, lines of one municipality counted in order.
    EXPECT_EQ(g.ShichosonData[1].HanNum, 2);
    EXPECT_EQ(g.ShichosonData[1].HanData[1].Rinrei, 40);
    EXPECT_EQ(g.ShichosonData[1].HanData[2].JushuCode, 99);
    EXPECT_EQ(g.ShichosonData[2].HanData[1].Rinrei, 10);
    EXPECT_EQ(g.ShichosonData[14].HanData[1].Rinrei, 80);
    EXPECT_DOUBLE_EQ(g.ShichosonData[2].HanData[1].Menseki, 1.25);
    EXPECT_EQ(g.ShichosonData[100].HanNum, 0);

    // Lead times copied by subprefecture; two municipalities of one subprefecture share them.
    EXPECT_EQ(g.ShichosonData[1].GenbokuNoki[1], 101);
    EXPECT_EQ(g.ShichosonData[13].GenbokuNoki[12], 112);
    // The values tell where they came from: 203 is subprefecture 2, month 3, just as 112 above is
    // subprefecture 1, month 12.
    EXPECT_EQ(g.ShichosonData[14].GenbokuNoki[3], 203);
    EXPECT_EQ(g.ZendoNoki.Kozozai, 50);
    EXPECT_EQ(g.ZendoNoki.Precut, 30);

    // Distances: symmetric, "-" on the diagonal is 0.
    EXPECT_DOUBLE_EQ(g.Kukankyori[3][1], 4.0);
    // The file gives the pair only in row 3, so this entry has to be mirrored from [3][1].
    EXPECT_DOUBLE_EQ(g.Kukankyori[1][3], 4.0);
    EXPECT_DOUBLE_EQ(g.Kukankyori[7][7], 0.0);

    // Businesses keep file order per kind; catalogue flags by exact name.
    EXPECT_EQ(g.Kojo[0].Num, 1);
    EXPECT_EQ(g.Kojo[3].Num, 1);
    EXPECT_EQ(g.Kojo[1].Spec[1].Name, "合板工業");
    EXPECT_TRUE(g.Kojo[0].Spec[1].Catalog);
    EXPECT_FALSE(g.Kojo[1].Spec[1].Catalog);
    EXPECT_EQ(g.Kojo[0].Spec[1].ShichosonNo, 1);
    EXPECT_EQ(g.Kojo[0].Spec[1].SeihinShubetsu[2], "羽柄材");
    EXPECT_TRUE(g.Kojo[0].Spec[1].SeihinShubetsu[3].isEmpty());
    EXPECT_EQ(g.Catalog[1].No, 5);
    EXPECT_EQ(r.Status->Text(2), " 全カタログ数: 1");
}

TEST(LoadRegion, SubCompartmentCountAndEndOfTable)
{
    TRegionFiles files;
    // The fixture has four rows: two for municipality 1 and one each for 2 and 14. The empty line
    // ends the table, so the valid row after it must raise neither the total of 4 nor the count of
    // 2 for municipality 1.
    files.files["ShichosonData.csv"] << "" << "1,1,,,9,17,40";
    files.files["Catalog.csv"] = QStringList{"header only"};
    auto owned = std::make_unique<TRegion>(); // far too large for the stack
    TRegion& region = *owned;
    region.Dir = files.Write();
    TStatusPanels status;
    // The order matters. The code file is matched against the names, lead times are handed out by
    // the subprefecture the codes set, and a data row finds its municipality by subprefecture and
    // number.
    LoadShichosonName(region);
    LoadShichosonCode(region);
    LoadNoki(region);
    LoadShichosonData(region, status);
    EXPECT_EQ(status.Text(2), " 全小班数: 4"); // the line after the empty one is not read
    EXPECT_EQ(region.ShichosonData[1].HanNum, 2);
    LoadCatalog(region, status);
    EXPECT_EQ(status.Text(2), " 全カタログ数: 0");
}

TEST(LoadRegion, WithoutSubCompartmentFileRunsRestricted)
{
    TRegionFiles files;
    // This file may be absent, unlike the name, lead time, catalogue and business files, whose
    // absence ends loading in the cases further down.
    files.files["ShichosonData.csv"] = QStringList{"<absent>"};
    auto r = LoadAll(files);
    ASSERT_TRUE(r.Fatal.isEmpty());
    EXPECT_TRUE(r.Region->RestrictedMode);
    for (int m = 1; m <= MunicipalityCount; ++m) EXPECT_EQ(r.Region->ShichosonData[m].HanNum, 0);
}

TEST(LoadRegion, NameFileNumberMismatchWarnsOnceAndGoesOn)
{
    TRegionFiles files;
    files.files["ShichosonName.csv"][5] = "6,町5";
    auto r = LoadAll(files);
    ASSERT_TRUE(r.Fatal.isEmpty());
    EXPECT_EQ(r.Messages, QStringList{"ファイル \"ShichosonName.csv\" の書式が不適切です."});
    EXPECT_EQ(r.Region->ShichosonData[5].Name, "町5");
}

TEST(LoadRegion, UnknownBusinessMunicipalityIsReportedAndNeverIndexed)
{
    TRegionFiles files;
    // The first business names a municipality that does not exist, the second a real one. Both are
    // kept, which shows that the unknown name neither drops its row nor disturbs the next.
    files.files["Kojo.csv"] << TRegionFiles::Business(4, "森の組合", "幻町") << TRegionFiles::Business(4, "次の組合", "町9");
    auto r = LoadAll(files);
    ASSERT_TRUE(r.Fatal.isEmpty());
    EXPECT_EQ(r.Messages, QStringList{"AreaNo Over 幻町"});
    EXPECT_EQ(r.Region->Kojo[4].Num, 2);
    EXPECT_EQ(r.Region->Kojo[4].Spec[1].ShichosonNo, 0);
    // Number 0 is given to Distance on purpose: it must answer with the value for no road and not
    // look up a table entry.
    EXPECT_DOUBLE_EQ(r.Region->Distance(1, r.Region->Kojo[4].Spec[1].ShichosonNo), NoRoadDistance);
    EXPECT_EQ(r.Region->Kojo[4].Spec[2].ShichosonNo, 9);
}

TEST(LoadRegion, ReloadedBusinessFileLeavesNothingOfTheOldOne)
{
    TRegionFiles files;
    files.files["Kojo.csv"] << TRegionFiles::Business(0, "二番製材", "町4");
    auto r = LoadAll(files);
    ASSERT_EQ(r.Region->Kojo[0].Num, 2);

    // A shorter file, then a file broken after its first business.
    files.files["Kojo.csv"] = QStringList{"header"};
    // Writes into the folder the region already points at. Only the business loader then runs
    // again, on a region that still holds the two businesses from before.
    files.Write();
    LoadKojo(*r.Region);
    for (const auto& list : r.Region->Kojo) EXPECT_EQ(list.Num, 0);
    EXPECT_TRUE(r.Region->Kojo[0].Spec[1].Name.isEmpty());
    EXPECT_TRUE(r.Region->Kojo[0].Spec[2].Name.isEmpty());
    EXPECT_EQ(r.Region->Kojo[0].Spec[2].ShichosonNo, 0);

    // Kind 9 is outside 0 to 4, so loading throws after the first business has already been
    // stored. The next load of an empty table has to clear that leftover as well.
    files.files["Kojo.csv"] << TRegionFiles::Business(0, "三番製材", "町5") << TRegionFiles::Business(9, "壊れ", "町6");
    files.Write();
    EXPECT_THROW(LoadKojo(*r.Region), FileError);
    files.files["Kojo.csv"] = QStringList{"header"};
    files.Write();
    LoadKojo(*r.Region);
    EXPECT_TRUE(r.Region->Kojo[0].Spec[1].Name.isEmpty());
    EXPECT_FALSE(r.Region->Kojo[0].Spec[1].Catalog);
}

TEST(LoadRegion, DistanceDashesAndUpperTriangle)
{
    TRegionFiles lower;
    // Two lines precede the table, so row i is at index i + 1. The fields are number, name and the
    // distances to 1, 2 and 3. Off the diagonal "-" reads as 999 in both directions, while a
    // number on the diagonal is kept as written.
    lower.files["KukanKyori.csv"][3 + 1] = "3,町3,-,5,7.5"; // row 3: "-" below the diagonal, 7.5 on it
    auto a = LoadAll(lower);
    ASSERT_TRUE(a.Fatal.isEmpty());
    EXPECT_DOUBLE_EQ(a.Region->Kukankyori[3][1], 999.0);
    EXPECT_DOUBLE_EQ(a.Region->Kukankyori[1][3], 999.0);
    EXPECT_DOUBLE_EQ(a.Region->Kukankyori[3][3], 7.5);

    TRegionFiles full;
    for (int i = 1; i <= 179; ++i) {
        // Fills in the columns right of the diagonal: row 1 gains 178 values, row 179 none. If the
        // loader read them, 12345 would turn up in the comparison with the plain fixture below.
        QString& row = full.files["KukanKyori.csv"][i + 1];
        for (int j = i + 1; j <= 179; ++j) row += ",12345";
    }
    auto b = LoadAll(full);
    ASSERT_TRUE(b.Fatal.isEmpty());
    TRegionFiles plain;
    auto c = LoadAll(plain);
    // ASSERT stops at the first difference; EXPECT could report up to 179 x 179 = 32041 of them.
    for (int i = 1; i <= 179; ++i)
        for (int j = 1; j <= 179; ++j) ASSERT_DOUBLE_EQ(b.Region->Kukankyori[i][j], c.Region->Kukankyori[i][j]);
}

TEST(LoadRegion, ByteOrderMarkSelectsUtf8)
{
    TRegionFiles files;
    const auto dir = files.Write();
    QStringList lines = files.files["ShichosonName.csv"];
    lines[1] = "1,髙①町";
    // Replaces the file after the fixture has been written. LoadAll cannot be used here, because
    // it writes the fixture again and would overwrite these bytes.
    ASSERT_TRUE(WriteFileAtomically(dir / "ShichosonName.csv", "\xEF\xBB\xBF" + lines.join("\r\n").toUtf8()));
    auto owned = std::make_unique<TRegion>();
    TRegion& region = *owned;
    region.Dir = dir;
    LoadShichosonName(region);
    EXPECT_EQ(region.ShichosonData[1].Name, "髙①町");
}

// Every broken file ends loading with the message naming it.
struct BrokenCase {
    const char* name;
    const char* file;
    int line;              // line to replace (-1: truncate to `line` lines given by keep)
    const char* text;      // replacement text; "<absent>" removes the file; "<truncate N>" keeps N lines
    // Differs from the file name for Noki.txt, which is reported as "Noki".
    const char* reported;  // the name in the message
    const char* detail;    // the line and reason under it
};

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFile, EndsWithFileError)
{
    const BrokenCase& c = GetParam();
    TRegionFiles files;
    // A reference into the fixture, so the assignments below change what LoadAll writes.
    QStringList& lines = files.files[c.file];
    const QString text = QString::fromUtf8(c.text);
    // For "<truncate 179>", mid(10) drops "<truncate " and leaves "179>", chopped(1) drops the
    // bracket, and the first 179 lines are kept.
    if (text == "<absent>") lines = QStringList{"<absent>"};
    else if (text.startsWith("<truncate ")) lines = lines.mid(0, text.mid(10).chopped(1).toInt());
    else lines[c.line] = text;
    auto r = LoadAll(files);
    EXPECT_EQ(r.Fatal, Fatal(c.reported));
    EXPECT_EQ(r.Detail, QString::fromUtf8(c.detail)) << r.Detail.toStdString();
}

// The line counts follow from the tables: 179 municipalities and a header make 180 lines, and the
// distance file has one more line before its rows, so 181. Distance row 3 sits at index 4 and
// needs 5 fields: number, name and the distances to 1, 2 and 3. Number 30 is inside the code table
// but has no municipality in subprefecture 14, whereas 31 lies outside the table, so the two give
// different reasons. The last argument names each case; gtest wants such names unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenFile, ::testing::Values(
    BrokenCase{"NameMissing", "ShichosonName.csv", 0, "<absent>", "ShichosonName.csv",
        "ファイルがありません"},
    BrokenCase{"NameShort", "ShichosonName.csv", 0, "<truncate 179>", "ShichosonName.csv",
        "179 行しかありません (180 行必要)"},
    BrokenCase{"NameOneField", "ShichosonName.csv", 7, "7", "ShichosonName.csv",
        "8 行目: 項目が 1 個しかありません (2 個必要)"},
    BrokenCase{"NameNotNumber", "ShichosonName.csv", 7, "x,町7", "ShichosonName.csv",
        "8 行目: 整数ではありません: \"x\""},
    BrokenCase{"CodeShort", "ShichosonCode.csv", 0, "<truncate 100>", "ShichosonCode.csv",
        "100 行しかありません (180 行必要)"},
    BrokenCase{"CodeThreeFields", "ShichosonCode.csv", 4, "1,,4", "ShichosonCode.csv",
        "5 行目: 項目が 3 個しかありません (4 個必要)"},
    BrokenCase{"CodeUnknownName", "ShichosonCode.csv", 4, "1,,4,幻町", "ShichosonCode.csv",
        "5 行目: 市町村名 \"幻町\" が ShichosonName.csv にありません"},
    BrokenCase{"CodeSubprefOutOfRange", "ShichosonCode.csv", 4, "15,,4,町4", "ShichosonCode.csv",
        "5 行目: 振興局 15・番号 4 は表の範囲外です"},
    BrokenCase{"CodeNumberOutOfRange", "ShichosonCode.csv", 4, "1,,31,町4", "ShichosonCode.csv",
        "5 行目: 振興局 1・番号 31 は表の範囲外です"},
    BrokenCase{"NokiMissing", "Noki.txt", 0, "<absent>", "Noki",
        "ファイルがありません"},
    BrokenCase{"NokiWrongSubpref", "Noki.txt", 3, "4 1 2 3 4 5 6 7 8 9 10 11 12", "Noki",
        "4 行目: 振興局番号 3 のところに 4 があります"},
    BrokenCase{"NokiNotNumber", "Noki.txt", 2, "2 1 2 x 4 5 6 7 8 9 10 11 12", "Noki",
        "3 行目: 整数ではない値があります"},
    BrokenCase{"NokiShort", "Noki.txt", 0, "<truncate 17>", "Noki",
        "18 行目: 数値が足りません"},
    BrokenCase{"DataNotNumber", "ShichosonData.csv", 2, "1,1,,,abc,17,40", "ShichosonData.csv",
        "3 行目: 数値ではありません: \"abc\""},
    BrokenCase{"DataUnknownPair", "ShichosonData.csv", 2, "14,30,,,1,17,40", "ShichosonData.csv",
        "3 行目: 振興局 14・番号 30 の市町村がありません"},
    BrokenCase{"DataPairOutOfRange", "ShichosonData.csv", 2, "0,1,,,1,17,40", "ShichosonData.csv",
        "3 行目: 振興局 0・番号 1 は表の範囲外です"},
    BrokenCase{"KukanShort", "KukanKyori.csv", 0, "<truncate 180>", "KukanKyori.csv",
        "180 行しかありません (181 行必要)"},
    BrokenCase{"KukanRowShort", "KukanKyori.csv", 4, "3,町3,1,2", "KukanKyori.csv",
        "5 行目: 項目が 4 個しかありません (5 個必要)"},
    BrokenCase{"KukanNotNumber", "KukanKyori.csv", 4, "3,町3,1,x,-", "KukanKyori.csv",
        "5 行目: 数値ではありません: \"x\""},
    BrokenCase{"KukanNegative", "KukanKyori.csv", 4, "3,町3,1,-0.5,-", "KukanKyori.csv",
        "5 行目: 距離が負です: \"-0.5\""},
    BrokenCase{"KukanNotFinite", "KukanKyori.csv", 4, "3,町3,1,inf,-", "KukanKyori.csv",
        "5 行目: 数値ではありません: \"inf\""},
    BrokenCase{"KukanNaN", "KukanKyori.csv", 4, "3,町3,1,nan,-", "KukanKyori.csv",
        "5 行目: 数値ではありません: \"nan\""},
    BrokenCase{"CatalogMissing", "Catalog.csv", 0, "<absent>", "Catalog.csv",
        "ファイルがありません"},
    BrokenCase{"CatalogNumber", "Catalog.csv", 1, "0,1,2,3,4,5,6,7,8,9,木材一号,11,12,13,x", "Catalog.csv",
        "2 行目: 整数ではありません: \"x\""},
    BrokenCase{"KojoMissing", "Kojo.csv", 0, "<absent>", "Kojo.csv",
        "ファイルがありません"},
    BrokenCase{"KojoKindOutOfRange", "Kojo.csv", 1, "5,,1,名,町1,,,,,,,,,,,,,,,,,,,,,,,,", "Kojo.csv",
        "2 行目: 種別 5 が 0..4 ではありません"},
    BrokenCase{"KojoKindNotNumber", "Kojo.csv", 1, "x,,1,名,町1,,,,,,,,,,,,,,,,,,,,,,,,", "Kojo.csv",
        "2 行目: 整数ではありません: \"x\""}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// A file far beyond any region's size ends loading with its name before any memory is taken.
TEST(LoadRegion, OversizedDataFileIsAFileError)
{
    for (const char* name : {"ShichosonData.csv", "KukanKyori.csv", "Kojo.csv"}) {
        TRegionFiles files;
        TLoaded out;
        out.Region->Dir = files.Write();
        // Grows the valid file just written. Its first lines are still good, so the refusal has to
        // come from the size and not from the content.
        std::filesystem::resize_file(out.Region->File(name), 1'200'000'000); // sparse: costs no disk
        try {
            LoadRegionFiles(*out.Region, *out.Status);
        } catch (const FileError& e) {
            out.Fatal = e.Message();
            out.Detail = e.Detail();
        }
        EXPECT_EQ(out.Fatal, Fatal(name)) << name;
        EXPECT_TRUE(out.Detail.contains(QStringLiteral("大きすぎます"))) << out.Detail.toStdString();
    }
}

// A named pipe in place of a data file: opening it would wait for a writer for
// ever. The guard writes into the pipe after a while, so a reader that does
// wait ends and the test fails instead of hanging.
TEST(LoadRegion, ANamedPipeIsNoDataFileAndNeverWaitedOn)
{
    for (const char* name : {"ShichosonName.csv", "ShichosonCode.csv", "Noki.txt", "ShichosonData.csv",
                             "KukanKyori.csv", "Catalog.csv", "Kojo.csv"}) {
        TRegionFiles files;
        TLoaded out;
        out.Region->Dir = files.Write();
        const auto pipe = out.Region->File(name);
        // mkfifo fails when the name exists, so the regular file has to go first.
        std::filesystem::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        std::atomic<bool> done{false};
        std::thread guard([&] {
            // Waits up to 100 x 100 ms = 10 s, twice the 5 s allowed below, so a load that was
            // freed only by the guard still fails the time check.
            for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (done) return;
            // Opening a pipe for writing without blocking fails at once when nobody reads it, so
            // the guard cannot hang itself. If a reader is waiting, the open releases it and the
            // close gives it end of file; no byte is written.
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        const auto start = std::chrono::steady_clock::now();
        try {
            LoadRegionFiles(*out.Region, *out.Status);
        } catch (const FileError& e) {
            out.Fatal = e.Message();
            out.Detail = e.Detail();
        }
        // Set before the join, so that the guard leaves at its next 100 ms step. The join must
        // come before the end of the loop body, because the thread uses pipe and done by reference
        // and a running std::thread may not be destroyed.
        done = true;
        guard.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name << " was waited on";
        EXPECT_EQ(out.Fatal, Fatal(QString::fromLatin1(name) == "Noki.txt" ? "Noki" : name)) << name;
        EXPECT_TRUE(out.Detail.contains(QStringLiteral("通常のファイルではありません"))) << out.Detail.toStdString();
    }
}

// A table ends at its first short line, as always; when more than blank lines
// follow, the file was not what it should be, and the user hears of it once.
TEST(LoadRegion, ATableThatStopsEarlyNamesItsFirstLineNotRead)
{
    const struct {
        const char* File;
        QStringList Tail;     // lines after the header (the fixture's rows are replaced)
        const char* Warning;  // empty: no warning
    } cases[] = {
        {"Kojo.csv", {"\x01\x02 binary garbage", "more"}, "ファイル \"Kojo.csv\" は 2 行目"},
        {"Catalog.csv", {"0,1,2,3,4,5,6,7,8,9,名,11,12,13,1", "garbage", ""}, "ファイル \"Catalog.csv\" は 3 行目"},
        {"ShichosonData.csv", {"1,3,,,1,17,40", "", "1,3,,,1,17,40"}, "ファイル \"ShichosonData.csv\" は 3 行目"},
        {"ShichosonData.csv", {"1,3,,,1,17,40", "", ""}, ""}, // blank lines at the end are no loss
        {"Kojo.csv", {}, ""},                                    // an empty table is legal
    };
    for (const auto& c : cases) {
        TRegionFiles files;
        QStringList& lines = files.files[c.File];
        // Keeps the fixture's header and replaces everything after it.
        lines = QStringList{lines.value(0)} + c.Tail;
        const TLoaded r = LoadAll(files);
        EXPECT_TRUE(r.Fatal.isEmpty()) << c.File << ": " << r.Fatal.toStdString();
        // Counts only warnings of this one sort, since the cut-down tables could cause others.
        const QStringList warnings = r.Messages.filter(QStringLiteral("行目で項目が足りない"));
        if (*c.Warning == '\0') {
            EXPECT_TRUE(warnings.isEmpty()) << c.File << ": " << warnings.join('\n').toStdString();
        } else {
            ASSERT_EQ(warnings.size(), 1) << c.File << ": " << r.Messages.join('\n').toStdString();
            EXPECT_TRUE(warnings[0].startsWith(QString::fromUtf8(c.Warning))) << warnings[0].toStdString();
        }
    }
}

// Each limit is tried one row above it and then, in the last block, exactly at it, so a limit that
// is off by one in either direction fails.
TEST(LoadRegion, CapacitiesEndLoadingInsteadOfOverflowing)
{
    {
        TRegionFiles files;
        // All rows go to municipality 3, which has none in the fixture. The limit is 1000 for one
        // municipality.
        for (int i = 0; i < 1001; ++i) files.files["ShichosonData.csv"] << "1,3,,,1,17,40";
        EXPECT_EQ(LoadAll(files).Fatal, Fatal("ShichosonData.csv"));
    }
    {
        TRegionFiles files;
        // The limit of 150 counts for one kind; the fixture has no business of kind 2.
        for (int i = 0; i < 151; ++i) files.files["Kojo.csv"] << TRegionFiles::Business(2, QString("工場%1").arg(i), "町1");
        EXPECT_EQ(LoadAll(files).Fatal, Fatal("Kojo.csv"));
    }
    {
        TRegionFiles files;
        // The fixture already has one catalogue row, so 500 more make 501, one above the limit of
        // 500. The block below adds 499 and ends at exactly 500.
        for (int i = 0; i < 500; ++i) files.files["Catalog.csv"] << "0,1,2,3,4,5,6,7,8,9,名,11,12,13,1";
        EXPECT_EQ(LoadAll(files).Fatal, Fatal("Catalog.csv"));
    }
    {
        TRegionFiles files; // exactly at capacity loads
        for (int i = 0; i < 1000; ++i) files.files["ShichosonData.csv"] << "1,3,,,1,17,40";
        for (int i = 0; i < 150; ++i) files.files["Kojo.csv"] << TRegionFiles::Business(2, QString("工場%1").arg(i), "町1");
        for (int i = 0; i < 499; ++i) files.files["Catalog.csv"] << "0,1,2,3,4,5,6,7,8,9,名,11,12,13,1";
        auto r = LoadAll(files);
        EXPECT_TRUE(r.Fatal.isEmpty()) << r.Fatal.toStdString();
        EXPECT_EQ(r.Region->ShichosonData[3].HanNum, 1000);
        EXPECT_EQ(r.Region->Kojo[2].Num, 150);
        EXPECT_EQ(r.Status->Text(2), " 全カタログ数: 500");
    }
}

// ---- A region that declares fewer municipalities and subprefectures ----

namespace {

// The fixture cut down to the first 20 municipalities in 2 subprefectures, with a declaration.
void Declare(TRegionFiles& files, const char* declaration)
{
    files.files["Region.json"] = QStringList{QString::fromUtf8(declaration)};
    auto& name = files.files["ShichosonName.csv"];
    // Header and 20 rows. The distance file below keeps 22 lines because two lines precede its
    // rows.
    name = name.mid(0, 21);
    auto& code = files.files["ShichosonCode.csv"];
    code = code.mid(0, 21);
    auto& kukan = files.files["KukanKyori.csv"];
    kukan = kukan.mid(0, 22);
    auto& noki = files.files["Noki.txt"];
    noki = noki.mid(0, 3) + noki.mid(15);
}

} // namespace

TEST(DeclaredRegion, ReadsExactlyTheDeclaredCounts)
{
    TRegionFiles files;
    Declare(files, R"({"municipalities": 20, "subprefectures": 2, "crs": "EPSG:32654", "geotransform": [1000, 50, 0, 9000, 0, -50]})");
    auto r = LoadAll(files);
    ASSERT_TRUE(r.Fatal.isEmpty()) << r.Detail.toStdString();
    EXPECT_EQ(r.Region->Municipalities, 20);
    EXPECT_EQ(r.Region->Subprefectures, 2);
    EXPECT_EQ(r.Region->ShichosonData[20].Name, "町20");
    EXPECT_TRUE(r.Region->ShichosonData[21].Name.isEmpty());
    EXPECT_EQ(r.Region->ShichosonData[20].GenbokuNoki[12], 212); // subprefecture 2's December
    // Distances in the fixture are the sum of the two numbers, here 20 + 19, as 3 and 1 give 4
    // above.
    EXPECT_EQ(r.Region->Kukankyori[20][19], 39.0);
    EXPECT_FALSE(r.Region->HasMunicipality(21));
    ASSERT_TRUE(r.Region->Grid);
    EXPECT_EQ(r.Region->Grid->GeoTransform[5], -50.0);
    // The catalogue and business files are read as before; only names 1..20 are looked up.
    EXPECT_EQ(r.Region->Kojo[0].Spec[1].ShichosonNo, 1);
}

TEST(DeclaredRegion, WithoutDeclarationTheFullTablesAreRequired)
{
    TRegionFiles files;
    Declare(files, "{}");
    // Declare is called only to shorten the tables; its declaration is taken away again here. The
    // counts then fall back to the full 179, and the 21 lines left are too few.
    files.files["Region.json"] = QStringList{"<absent>"};
    auto r = LoadAll(files);
    EXPECT_EQ(r.Fatal, Fatal("ShichosonName.csv"));
    EXPECT_EQ(r.Detail, "21 行しかありません (180 行必要)");
}

TEST(DeclaredRegion, BrokenDeclarationIsAFileError)
{
    // One case is not JSON at all. The others go one above the limits of 179 municipalities and 14
    // subprefectures, or give two geotransform values where the valid declaration has six.
    for (const char* text : {"not json", R"({"municipalities": 180, "subprefectures": 2, "geotransform": [0,1,0,0,0,-1]})",
                             R"({"municipalities": 20, "subprefectures": 15, "geotransform": [0,1,0,0,0,-1]})",
                             R"({"municipalities": 20, "subprefectures": 2, "geotransform": [0,1]})"}) {
        TRegionFiles files;
        Declare(files, text);
        auto r = LoadAll(files);
        EXPECT_EQ(r.Fatal, Fatal("Region.json")) << text;
    }
}
