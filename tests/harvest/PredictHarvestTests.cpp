/*
 * Tests the prediction of one municipality against a fake spreadsheet that records its calls and
 * returns chosen rows. PredictHarvest either reads the municipality's log or runs the two yield
 * books, adds up the rows per species and class, and writes a new log. The number of application
 * starts shows which way was taken: 0 for a log, 2 for a full computation. Around this the tests
 * fix the order of calls, the rounding, the log format, the rules for a current log, the status
 * texts and what remains after a failure.
 */
#include "HarvestFixture.h"

#include "platform/CacheStamp.h"
#include "platform/Message.h"
#include "platform/TextFile.h"
#include "platform/UiHooks.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using namespace tembrook;
using namespace tembrook::testing;
using namespace std::chrono_literals;

namespace {

// Bundles what one prediction needs. The log is shared with the fake application, so its calls and
// counters can still be read after the application is gone. A test makes a new TRun when it wants
// the counters to begin at zero.
struct TRun {
    std::shared_ptr<TFakeLog> Log = std::make_shared<TFakeLog>();
    THarvestSettings Settings;
    TStatusPanels Status;

    TRun()
    {
        Settings.CreateApplication = FakeSpreadsheet(Log);
        Settings.WorkbookDir = "/books";
    }
    void Predict(THarvestRegion& r) { PredictHarvest(*r.Region, 1, Status, Settings); }
};

// 29 values, one for each class and for each of the columns 4 to 32 that are read from a book.
std::vector<double> Constant(double v) { return std::vector<double>(29, v); }

QByteArray LogOf(int value)
{
    // Fills all 87 counts with one value and formats them with the program's own function, so the
    // result can be compared byte for byte with a written log.
    TKeibetsuNum k{};
    for (auto& s : k) s.fill(value);
    return FormatHarvestLog(k);
}

// Records the wait cursor of the UI hooks for one test.
struct THookRecorder {
    bool Busy = false;
    int BusyChanges = 0;
    THookRecorder()
    {
        // The hook holds a pointer to this object, so it must not outlive it; the destructor puts
        // empty hooks in its place.
        SetUiHooks({[this](bool busy) { Busy = busy; ++BusyChanges; }});
    }
    ~THookRecorder() { SetUiHooks({}); }
};

} // namespace

TEST(RunYieldBook, DrivesTheBookInTheAutomationOrder)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    TRun run;
    TKeibetsuNum sums{};
    RunYieldBook(0, r.Town(), sums, run.Settings);
    // The age is entered twice, on the input sheet and again on the output sheet, and both come
    // before the row is read. The book is marked as saved before it is closed, and the application
    // quits last.
    const std::vector<std::string> expected{
        "create", "open YieldBookLarch.xlsx readonly", "invisible",
        "sheet 収穫予測", "set 収穫予測 3,7=17", "set 収穫予測 4,7=2500", "set 収穫予測 5,7=40",
        "sheet 主林木末口径別丸太", "set 主林木末口径別丸太 10,2=40", "row 主林木末口径別丸太 148,4..32",
        "count", "book 1", "saved", "close YieldBookLarch.xlsx", "quit"};
    EXPECT_EQ(run.Log->Calls, expected);

    TRun fir;
    // HanData counts from 1, so this is the entry added above. Its code now belongs to the fir
    // book.
    r.Town().HanData[1].JushuCode = 23;
    RunYieldBook(1, r.Town(), sums, fir.Settings);
    EXPECT_EQ(fir.Log->Calls[1], "open YieldBookFir.xlsx readonly");
    // The entry's code is 23 here, yet cell 3,7 still gets 17: that cell is not filled from the
    // species code.
    EXPECT_EQ(fir.Log->Calls[4], "set 1.収穫を予測する 3,7=17");
    EXPECT_EQ(fir.Log->Calls[8], "set 4.主副林木末口径別丸太本数 4,2=40");
    EXPECT_EQ(fir.Log->Calls[9], "row 4.主副林木末口径別丸太本数 123,4..32");
}

struct TRouting {
    int JushuCode;
    int Species; // -1: no book takes it
};

class SpeciesRouting : public ::testing::TestWithParam<TRouting> {};

TEST_P(SpeciesRouting, OnlyTheMappedSpeciesGetsTheLogs)
{
    THarvestRegion r;
    r.AddHan(GetParam().JushuCode, 30, 2.0);
    TRun run;
    // Each class yields 3.0 per hectare; with an area of 2.0 the expected count is 6.
    run.Log->Row = [](const std::string&, double) { return Constant(3.0); };
    run.Predict(r);
    for (int s = 0; s < SpeciesCount; ++s)
        for (int i = 0; i < ClassCount; ++i)
            EXPECT_EQ(r.Town().KeibetsuNum[s][i], s == GetParam().Species ? 6 : 0) << "species " << s << " class " << i;
    // Both books are started even for a code that neither of them takes.
    EXPECT_EQ(run.Log->Starts, 2);
}

// Codes 23 and 25 share a species while 24 between them has none, and 1, 3 and 18 lie next to
// mapped codes. Codes must therefore match exactly, not by range.
INSTANTIATE_TEST_SUITE_P(Codes, SpeciesRouting,
                         ::testing::Values(TRouting{17, 0}, TRouting{23, 1}, TRouting{25, 1}, TRouting{2, 2},
                                           TRouting{0, -1}, TRouting{1, -1}, TRouting{3, -1}, TRouting{18, -1},
                                           TRouting{24, -1}, TRouting{99, -1}));

TEST(RunYieldBook, RoundsTheRunningSumHalfToEvenAfterEachSubCompartment)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    TRun run;
    // A value ending in .5 is the case in which rounding rules differ: half to even gives 10, half
    // up would give 11.
    run.Log->Row = [](const std::string&, double) { return Constant(10.5); };
    TKeibetsuNum sums{};
    RunYieldBook(0, r.Town(), sums, run.Settings);
    EXPECT_EQ(sums[0][6], 10);
    r.AddHan(17, 40, 1.0);
    // Cleared so that the second run is measured from zero. Rounding only at the end would give
    // 10.5 + 10.5 = 21, so the expected 20 shows that each step is rounded.
    sums = {};
    RunYieldBook(0, r.Town(), sums, run.Settings);
    EXPECT_EQ(sums[0][6], 20); // 10 + 10.5 = 20.5 -> 20

    // The area scales the per-hectare row before rounding: 3 x 0.5 = 1.5 -> 2, then 2 + 2.5 x 0.5 = 3.25 -> 3.
    THarvestRegion areas;
    areas.AddHan(17, 20, 0.5);
    areas.AddHan(17, 60, 0.5);
    TRun byAge;
    // The fake picks the row by age, which gives the two entries different yields per hectare.
    byAge.Log->Row = [](const std::string&, double age) { return Constant(age == 20 ? 3.0 : 2.5); };
    sums = {};
    RunYieldBook(0, areas.Town(), sums, byAge.Settings);
    EXPECT_EQ(sums[0][0], 3);
}

TEST(PredictHarvest, NoSubCompartmentsStillStartsBothBooksAndWritesZeros)
{
    THarvestRegion r;
    r.Town().KeibetsuNum[0][3] = 99; // a stale figure from an earlier selection
    TRun run;
    run.Predict(r);
    // One application per book, hence two starts and two quits although there is nothing to add
    // up.
    EXPECT_EQ(run.Log->Starts, 2);
    EXPECT_EQ(run.Log->Quits, 2);
    EXPECT_EQ(r.Town().KeibetsuNum, TKeibetsuNum{});
    // A log of zeros is written here, because the zeros are a computed result; restricted mode
    // without a log writes none.
    EXPECT_EQ(ReadFileBytes(r.LogFile()), LogOf(0));
}

TEST(HarvestLog, HasEightySevenFixedWidthLinesSpeciesFirst)
{
    // Three cells at chosen places: the first, one in the middle and the last, which has a count
    // of seven digits.
    TKeibetsuNum k{};
    k[0][0] = 0;
    k[1][6] = 42;
    k[2][28] = 1234567;
    const QByteArray text = FormatHarvestLog(k);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 88); // 87 lines, each ending in CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], "0   0          0\r");
    EXPECT_EQ(lines[29 + 6], "1 120         42\r");
    EXPECT_EQ(lines[86], "2 560    1234567\r");
    for (int line = 0; line < 87; ++line) {
        const QByteArray expectedStart = QByteArray::number(line / 29) + ' ' +
                                         QByteArray::number((line % 29) * 20).rightJustified(3, ' ');
        EXPECT_TRUE(lines[line].startsWith(expectedStart)) << lines[line].constData();
    }
}

TEST(PredictHarvest, RecomputedLogIsReadBackOnTheNextSelection)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    r.AddHan(2, 50, 2.0);
    // Makes the log written by the first run newer than its data.
    r.SetAge(r.DataFile(), 1h);
    TRun run;
    // The yield equals the age, so the entry of age 40 on 1.0 gives 40 and the one of age 50 on
    // 2.0 gives 100.
    run.Log->Row = [](const std::string&, double age) { return Constant(age); };
    run.Predict(r);
    const TKeibetsuNum computed = r.Town().KeibetsuNum;
    EXPECT_EQ(computed[0][5], 40);
    EXPECT_EQ(computed[2][5], 100);
    EXPECT_EQ(ReadFileBytes(r.LogFile()), FormatHarvestLog(computed));

    // With memory cleared and a new fake whose rows are not set, the figures can only come from
    // the file.
    r.Town().KeibetsuNum = {};
    TRun again;
    again.Predict(r);
    EXPECT_EQ(again.Log->Starts, 0);
    EXPECT_EQ(r.Town().KeibetsuNum, computed);
}

// Ages are counted back from a common base time; a negative age lies after it.
struct TStampCase {
    const char* Name;
    std::chrono::seconds DataAge;
    std::chrono::seconds LogAge;
    bool ReadsLog;
};

class CacheStamps : public ::testing::TestWithParam<TStampCase> {};

TEST_P(CacheStamps, LogIsTrustedOnlyWhenNewerThanTheData)
{
    THarvestRegion r;
    // The region has no entries, so a computation gives 0 while the log says 7. The figure alone
    // tells which way was taken.
    r.WriteLog(LogOf(7).toStdString());
    const auto now = std::filesystem::file_time_type::clock::now();
    // Both times on one even second, so "as old" means the same DOS stamp.
    const auto base = std::chrono::floor<std::chrono::seconds>(now) - 3600s;
    // Moves the base back to an even second, as DOS times count in steps of two: 1001 becomes
    // 1000. The remainder has the sign of the count, so a base before the clock's epoch also ends
    // on an even number.
    const auto even = base - std::chrono::seconds(base.time_since_epoch().count() % 2);
    std::filesystem::last_write_time(r.DataFile(), even - GetParam().DataAge);
    std::filesystem::last_write_time(r.LogFile(), even - GetParam().LogAge);
    TRun run;
    run.Predict(r);
    EXPECT_EQ(run.Log->Starts, GetParam().ReadsLog ? 0 : 2);
    EXPECT_EQ(r.Town().KeibetsuNum[2][28], GetParam().ReadsLog ? 7 : 0);
    // A log that was read stays as it was; one that was not is replaced by the new zeros.
    EXPECT_EQ(ReadFileBytes(r.LogFile()), GetParam().ReadsLog ? LogOf(7) : LogOf(0));
}

// With base second 1000, LogTwoSecondsNewer sets data 998 and log 1000, which are different
// stamps. LaterInTheDataTick sets data 1000 and log 1001, the same stamp, so the full times decide
// for the log. EarlierInTheDataTick swaps these two, and equal times count against the log.
INSTANTIATE_TEST_SUITE_P(Stamps, CacheStamps,
                         ::testing::Values(TStampCase{"LogNewer", 600s, 0s, true},
                                           TStampCase{"LogTwoSecondsNewer", 2s, 0s, true},
                                           TStampCase{"LogOlder", 0s, 600s, false},
                                           TStampCase{"SameTime", 0s, 0s, false},
                                           // One 2-second stamp: the full times decide, strictly.
                                           TStampCase{"LaterInTheDataTick", 0s, -1s, true},
                                           TStampCase{"EarlierInTheDataTick", -1s, 0s, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PredictHarvest, RestrictedModeReadsTheCacheAndStartsNothing)
{
    THarvestRegion r;
    std::filesystem::remove(r.DataFile());
    r.Region->RestrictedMode = true;
    r.WriteLog(LogOf(5).toStdString());
    // More than a year old and with no data file to compare with: in restricted mode age plays no
    // part.
    r.SetAge(r.LogFile(), 24h * 400);
    TRun run;
    run.Predict(r);
    EXPECT_EQ(run.Log->Starts, 0);
    EXPECT_EQ(r.Town().KeibetsuNum[1][10], 5);

    // Without its log a municipality stays at zero and gets no log of zeros
    // that would later pass for a prediction.
    THarvestRegion noLog;
    std::filesystem::remove(noLog.DataFile());
    noLog.Region->RestrictedMode = true;
    TRun none;
    none.Predict(noLog);
    EXPECT_EQ(none.Log->Starts, 0);
    EXPECT_EQ(noLog.Town().KeibetsuNum, TKeibetsuNum{});
    // A missing log is no error here, but it must stay missing.
    EXPECT_FALSE(std::filesystem::exists(noLog.LogFile()));
}

// Panel 1 says "計算中" only while the books run: a cache read never shows it
// (nor waits), a computation ends it with its end time; panel 2 has the count.
TEST(PredictHarvest, StatusSaysComputingOnlyWhileTheBooksRun)
{
    struct TCase {
        const char* Name;
        bool Cached;
        const char* Final;
    };
    // The patterns are anchored at both ends. A cache read shows one time, a computation shows its
    // start and end times in the same text.
    for (const TCase& c : {TCase{"cache read", true, R"(^ 試験町\(#1\)の収穫予測読込\(\d\d:\d\d:\d\d\)$)"},
                           TCase{"computed", false,
                                 R"(^ 試験町\(#1\)の収穫予測計算中\(\d\d:\d\d:\d\d\)\.\.\.\.\. 終了\(\d\d:\d\d:\d\d\)$)"}}) {
        THarvestRegion r;
        r.AddHan(17, 40, 1.0);
        // No book takes code 99, yet panel 2 must still count it, giving 2.
        r.AddHan(99, 40, 1.0);
        if (c.Cached) {
            r.WriteLog(LogOf(1).toStdString());
            // Makes the log just written newer than the data, so this case reads it.
            r.SetAge(r.DataFile(), 1h);
        }
        THookRecorder hooks;
        TRun run;
        QStringList shown;
        // Collects each text panel 1 passes through. The final text alone could not show that
        // "計算中" appeared for a moment.
        QObject::connect(&run.Status, &TStatusPanels::Changed, [&shown](int panel, const QString& text) {
            if (panel == 1) shown << text;
        });
        run.Predict(r);
        EXPECT_EQ(run.Log->Starts, c.Cached ? 0 : 2) << c.Name;
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.Final)).match(run.Status.Text(1)).hasMatch())
            << c.Name << ": " << run.Status.Text(1).toStdString();
        // The filtered list is empty exactly when the log was read.
        EXPECT_EQ(shown.filter(QStringLiteral("計算中")).isEmpty(), c.Cached) << c.Name << ": " << shown.join(u'|').toStdString();
        EXPECT_EQ(run.Status.Text(2), QStringLiteral(" 小班数: 2")) << c.Name;
        EXPECT_EQ(hooks.BusyChanges, 0) << "the window decides about cursors";
    }
}

TEST(PredictHarvest, CreatesTheMissingLogsFolder)
{
    THarvestRegion r;
    // Guards the premise: if the folder already existed, the test would show nothing.
    ASSERT_FALSE(std::filesystem::exists(r.LogFile().parent_path()));
    TRun run;
    run.Predict(r);
    EXPECT_EQ(ReadFileBytes(r.LogFile()), LogOf(0));
}

// FailOn selects the fake call that fails. Starts and Quits are the counts expected after the
// error.
struct TFailureCase {
    const char* Name;
    std::string FailOn;
    int Starts;
    int Quits;
};

class PredictionFailure : public ::testing::TestWithParam<TFailureCase> {};

TEST_P(PredictionFailure, SaysWhatFailedAndWritesNoLog)
{
    THarvestRegion r;
    // One entry for each book, so a failure in the second book comes when the first has already
    // delivered figures.
    r.AddHan(17, 40, 1.0);
    r.AddHan(23, 40, 1.0);
    THookRecorder hooks;
    TRun run;
    // Non-zero rows make leftover partial sums visible to the last check.
    run.Log->Row = [](const std::string&, double) { return Constant(1.0); };
    run.Log->FailOn = GetParam().FailOn;
    try {
        run.Predict(r);
        FAIL() << "no error";
    } catch (const THarvestError& e) {
        // The message must name the municipality and also carry the fake's own error text, so the
        // cause is not lost.
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("試験町(#1)の収穫予測に失敗しました"))) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("fake"))) << e.what();
    }
    EXPECT_EQ(run.Log->Starts, GetParam().Starts);
    EXPECT_EQ(run.Log->Quits, GetParam().Quits); // every started application was told to quit
    EXPECT_EQ(hooks.BusyChanges, 0);
    EXPECT_TRUE(run.Status.Text(1).contains(QStringLiteral(" 失敗("))) << run.Status.Text(1).toStdString();
    EXPECT_FALSE(std::filesystem::exists(r.LogFile()));
    EXPECT_EQ(r.Town().KeibetsuNum, TKeibetsuNum{}); // no partial sums pass for a prediction
}

// A failed create counts as a start but leaves nothing to quit, hence 1 and 0. The sheet named in
// UnknownSheet exists only in the second book, so the first runs to its end: 2 and 2. The other
// two cases already fail in the first book.
INSTANTIATE_TEST_SUITE_P(Calls, PredictionFailure,
                         ::testing::Values(TFailureCase{"ApplicationCannotStart", "create", 1, 0},
                                           TFailureCase{"WorkbookCannotOpen", "open", 1, 1},
                                           TFailureCase{"UnknownSheet", "sheet 1.収穫を予測する", 2, 2},
                                           TFailureCase{"CellRead", "row", 1, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PredictHarvest, ANonNumericCellValueIsAnErrorNotAZero)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    TRun run;
    // All 29 values are NaN, so the first one read, in column 4, is the one the message names.
    run.Log->Row = [](const std::string&, double) { return Constant(std::nan("")); };
    try {
        run.Predict(r);
        FAIL() << "no error";
    } catch (const THarvestError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("148 行 4 列の値が数値ではありません"))) << e.what();
    }
    // The error in the first book ends the prediction: its application quits and the second is not
    // started.
    EXPECT_EQ(run.Log->Quits, 1);
    EXPECT_FALSE(std::filesystem::exists(r.LogFile()));
}

// The answer was computed: a disk that refuses the cache must not turn it into zeros.
TEST(PredictHarvest, LogThatCannotBeWrittenKeepsThePredictionAndWarns)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    std::ofstream(r.Region->File("Logs")) << "a file where the folder should be\n";
    TRun run;
    run.Log->Row = [](const std::string&, double) { return Constant(3.0); };
    // Called directly because TRun::Predict drops the returned text, which carries the warning.
    const QString warning = PredictHarvest(*r.Region, 1, run.Status, run.Settings);
    EXPECT_TRUE(warning.contains(QStringLiteral("Logs"))) << warning.toStdString();
    EXPECT_EQ(r.Town().KeibetsuNum[0][5], 3);
    // The status reports a normal end, not a failure.
    EXPECT_TRUE(run.Status.Text(1).contains(QStringLiteral(" 終了("))) << run.Status.Text(1).toStdString();
}

// Data emptied, predicted (zeros), then put back with its old time (mv, cp -p):
// the zero log must not stand for the real data.
TEST(PredictHarvest, ALogBelongsToTheDataItWasComputedFrom)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    const QByteArray realData = "the real sub-compartments\r\n";
    // Writing sets the file's time to now, so the age has to be set after the stream is closed.
    const auto writeData = [&](const QByteArray& bytes, std::chrono::seconds age) {
        std::ofstream(r.DataFile(), std::ios::binary | std::ios::trunc) << bytes.toStdString();
        r.SetAge(r.DataFile(), age);
    };
    writeData("", 2h);
    TRun zeros;
    // An empty text means that the log was kept without a warning.
    ASSERT_TRUE(PredictHarvest(*r.Region, 1, zeros.Status, zeros.Settings).isEmpty());
    ASSERT_TRUE(std::filesystem::exists(SourceRecordFile(r.LogFile())));
    EXPECT_TRUE(HarvestLogIsFresh(*r.Region, 1));

    writeData(realData, 3h); // older than the log, yet other bytes
    // By time alone this log would pass, being three hours newer. The recorded source no longer
    // matches the data, and that decides.
    EXPECT_FALSE(HarvestLogIsFresh(*r.Region, 1));
    TRun real;
    real.Log->Row = [](const std::string&, double) { return Constant(4.0); };
    real.Predict(r);
    EXPECT_EQ(real.Log->Starts, 2);
    EXPECT_EQ(r.Town().KeibetsuNum[0][5], 4);

    // A negative age puts the data an hour after the present and so after the log. The bytes still
    // match the record, which outweighs the times.
    writeData(realData, -1h); // the same bytes touched later: still this log's data
    EXPECT_TRUE(HarvestLogIsFresh(*r.Region, 1));

    // A record that cannot be read counts as another source's.
    std::ofstream(SourceRecordFile(r.LogFile()), std::ios::trunc) << "tembrook cache sources 1\n12";
    // Log and data are the same as at the check above. Only the record, cut off in the middle, has
    // changed the answer.
    EXPECT_FALSE(HarvestLogIsFresh(*r.Region, 1));
}

// Line is the number, counted from 1, that the error message must give.
struct TBrokenLog {
    const char* Name;
    std::string Text;
    int Line;
};

// GoogleTest looks for this function by name when it prints a parameter. It shows the short case
// name instead of the whole struct.
void PrintTo(const TBrokenLog& c, std::ostream* os) { *os << c.Name; }

class BrokenLog : public ::testing::TestWithParam<TBrokenLog> {};

// Without the sub-compartment data nothing can be recomputed: the broken log is reported.
TEST_P(BrokenLog, IsReportedWithFileAndLineInRestrictedMode)
{
    THarvestRegion r;
    r.WriteLog(GetParam().Text);
    // The log must count as newer than its data, so that its content and not its age is what gets
    // refused.
    r.SetAge(r.DataFile(), 1h);
    r.Region->RestrictedMode = true;
    TRun run;
    try {
        run.Predict(r);
        FAIL() << "no error";
    } catch (const THarvestError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("KNum001.txt"))) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral(" %1 行目").arg(GetParam().Line))) << e.what();
    }
    EXPECT_EQ(run.Log->Starts, 0);
    // Lines read before the broken one must not stay behind: NonNumeric has two good lines ahead
    // of its bad third.
    EXPECT_EQ(r.Town().KeibetsuNum, TKeibetsuNum{});
}

// A fresh but incomplete log is never trusted: the books run again and a whole log replaces it.
TEST_P(BrokenLog, IsRecomputedWhenTheBooksCanRun)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    r.WriteLog(GetParam().Text);
    r.SetAge(r.DataFile(), 1h);
    TRun run;
    run.Predict(r);
    EXPECT_EQ(run.Log->Starts, 2);
    const auto bytes = ReadFileBytes(r.LogFile());
    ASSERT_TRUE(bytes);
    // The replacement must parse in full and match the figures in memory.
    EXPECT_TRUE(ParseHarvestLog(*bytes).Ok());
    EXPECT_EQ(*bytes, FormatHarvestLog(r.Town().KeibetsuNum));
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenLog,
                         ::testing::Values(TBrokenLog{"NonNumeric", "0 0 1\r\n0 20 2\r\n0 40 x\r\n", 3},
                                           TBrokenLog{"Truncated", LogOf(3).left(18 * 10).toStdString(), 11},
                                           // Cut inside the last count: every number still parses.
                                           TBrokenLog{"CutInLastNumber", LogOf(123).chopped(3).toStdString(), 87},
                                           TBrokenLog{"LastLineEndMissing", LogOf(3).chopped(2).toStdString(), 87},
                                           TBrokenLog{"Empty", "", 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(HarvestLog, ReadsTheThirdNumberByLinePositionAndSkipsTheRest)
{
    THarvestRegion r;
    std::string text;
    // The first two numbers are wrong on purpose and the third is the line's index. Lines end in
    // LF alone here, which the reader accepts as well as CR LF.
    for (int line = 0; line < 87; ++line) text += "9 9 " + std::to_string(line) + " trailing words\n";
    r.WriteLog(text);
    r.SetAge(r.DataFile(), 1h);
    TRun run;
    run.Predict(r);
    EXPECT_EQ(r.Town().KeibetsuNum[0][0], 0);
    EXPECT_EQ(r.Town().KeibetsuNum[1][0], 29);
    EXPECT_EQ(r.Town().KeibetsuNum[2][28], 86);
}

TEST(AllZelmoraMessage, ExplainsAndComputesNothing)
{
    THarvestRegion r;
    EXPECT_EQ(AllZelmoraMessage(*r.Region),
              QStringLiteral("収穫予測は、すべての市町村で計算済みです. 再計算が必要な場合は、「Logs]フォルダ内の該当ファイルを削除してから個別に処理してください."));
    r.Region->RestrictedMode = true;
    EXPECT_EQ(AllZelmoraMessage(*r.Region), QStringLiteral("非公表データを使用しているため、一般の方のご利用は制限させていただいております．"));
    // Asking for the text has not even created the log folder.
    EXPECT_FALSE(std::filesystem::exists(r.LogFile().parent_path()));
}

TEST(SpreadsheetChoice, ParsesNamesAndTheEnvironment)
{
    EXPECT_EQ(ParseSpreadsheet("builtin"), TSpreadsheet::Builtin);
    // Case does not matter: this spelling and the lower-case one used further down give the same
    // choice.
    EXPECT_EQ(ParseSpreadsheet("LibreOffice"), TSpreadsheet::LibreOffice);
    EXPECT_EQ(ParseSpreadsheet("excel"), std::nullopt);
    // Cleared first, so that a value set outside the tests cannot decide the default.
    qunsetenv("TEMBROOK_SPREADSHEET");
    EXPECT_EQ(SpreadsheetFromEnvironment(), TSpreadsheet::Builtin);
    qputenv("TEMBROOK_SPREADSHEET", "libreoffice");
    EXPECT_EQ(SpreadsheetFromEnvironment(), TSpreadsheet::LibreOffice);
    qputenv("TEMBROOK_SPREADSHEET", "calc");
    // An unknown name is an error here and does not fall back to the built-in books.
    EXPECT_THROW(SpreadsheetFromEnvironment(), std::invalid_argument);
    // The variable belongs to the whole process and would otherwise carry over into later tests.
    qunsetenv("TEMBROOK_SPREADSHEET");
}
