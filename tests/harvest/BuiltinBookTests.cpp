/*
 * Checks the yield model against fixed figures, then checks that the built-in spreadsheet serves
 * the same model through worksheet cells. Most book tests use TOpenBook, which opens the book of
 * one kind, writes the stand's inputs and reads the log counts back as a row. Inputs go to one
 * sheet and results come from another, which has an age cell of its own that must be set before
 * reading. The last tests cover refused cells, sheets and files, and calls made after a close or
 * quit.
 */
#include "harvest/BuiltinSpreadsheet.h"
#include "harvest/YieldBook.h"
#include "harvest/YieldModel.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>

using namespace tembrook;

namespace {

// Open needs a real file, so this folder must hold a workbook under each layout's FileName.
const std::filesystem::path Books = TEMBROOK_WORKBOOK_DIR;

// Book is assigned in the constructor body because it needs both App and Layout. It is declared
// after App, so it is released first.
struct TOpenBook {
    std::unique_ptr<TSpreadsheetApplication> App = CreateBuiltinSpreadsheet();
    std::shared_ptr<TWorkbook> Book;
    const TYieldBook& Layout;
    explicit TOpenBook(int kind) : Layout(YieldBook(kind)) { Book = App->Open(Books / Layout.FileName, true); }

    // Returns columns 4 to 32 of the output row, 32 - 4 + 1 = 29 values, one for each log class.
    std::vector<double> Row(double siteIndex, double density, double age)
    {
        const auto input = Book->Worksheet(Layout.InputSheet);
        input->SetCell(3, 7, siteIndex);
        input->SetCell(4, 7, density);
        input->SetCell(5, 7, age);
        const auto output = Book->Worksheet(Layout.OutputSheet);
        // The output sheet calculates from this cell, not from the input sheet's age, so leaving
        // it out would give the row of whatever age was set before.
        output->SetCell(Layout.AgeRow, 2, age);
        return output->Row(Layout.OutputRow, 4, 32);
    }
};

} // namespace

TEST(YieldModel, LarchMatchesTheWorkedCheck)
{
    // At age 40 the expected height equals the site index, 17.
    const TStandState s = StandState(LarchYieldParameters(), 17, 2500, 40);
    EXPECT_NEAR(s.H, 17.000, 5e-4);
    EXPECT_NEAR(s.N, 709.1, 0.05);
    EXPECT_NEAR(s.Dq, 25.443, 5e-4);
    const TYieldRow row = YieldRow(LarchYieldParameters(), 17, 2500, 40);
    EXPECT_NEAR(std::accumulate(row.begin(), row.end(), 0.0), 1918.0, 0.05);
    EXPECT_NEAR(row[6], 239.86, 0.005);
}

TEST(YieldModel, ShortTreesGiveNoLogsAndOldStandsLargerOnes)
{
    for (int kind = 0; kind < YieldBookCount; ++kind) {
        const auto& p = YieldBook(kind).Parameters;
        const TYieldRow young = YieldRow(p, 17, 2500, 10);
        const TYieldRow old = YieldRow(p, 17, 2500, 80);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(old[i], 0.0) << "logs under 60 mm are never cut";
        double youngMean = 0, youngSum = 0, oldMean = 0, oldSum = 0;
        // The sums give a mean class index weighted by log count: 2 logs in class 3 and 1 in class
        // 6 give (6 + 6) / 3 = 4.
        for (int i = 0; i < YieldLogClasses; ++i) {
            EXPECT_GE(young[i], 0.0);
            youngMean += i * young[i];
            youngSum += young[i];
            oldMean += i * old[i];
            oldSum += old[i];
        }
        ASSERT_GT(oldSum, 0.0);
        // A young stand may have no logs at all; 0.0 then replaces 0 / 0, whose NaN would fail the
        // comparison.
        EXPECT_GT(oldMean / oldSum, youngSum > 0 ? youngMean / youngSum : 0.0) << "kind " << kind;
    }
}

TEST(BuiltinBooks, CellsReturnTheModelForEveryAgeInAnyOrder)
{
    for (int kind = 0; kind < YieldBookCount; ++kind) {
        TOpenBook book(kind);
        // One book serves the whole list. The ages go down and up and 40 comes back, so a result
        // kept from an earlier age would show as a mismatch.
        for (int age : {40, 10, 80, 23, 40}) {
            const std::vector<double> row = book.Row(17, 2500, age);
            const TYieldRow model = YieldRow(book.Layout.Parameters, 17, 2500, age);
            // Stops the test here on a wrong size, because the loop below indexes up to 28.
            ASSERT_EQ(row.size(), 29u);
            // The comparison is exact: cells must hand over the model's doubles without rounding.
            for (int i = 0; i < 29; ++i) EXPECT_EQ(row[i], model[i]) << "kind " << kind << " age " << age << " class " << i;
            const auto output = book.Book->Worksheet(book.Layout.OutputSheet);
            // Class i sits in column 4 + i, so class 6 is read from column 10.
            EXPECT_EQ(output->Cell(book.Layout.OutputRow, 4 + 6), model[6]);
            EXPECT_EQ(output->Cell(book.Layout.AgeRow, 2), age);
        }
    }
}

TEST(BuiltinBooks, OutputFollowsTheOutputSheetAgeNotTheInputAge)
{
    TOpenBook book(0);
    book.Row(17, 2500, 40);
    // Only the input sheet's age moves to 70; the output sheet still holds 40, and the row must
    // stay that of 40.
    book.Book->Worksheet(book.Layout.InputSheet)->SetCell(5, 7, 70);
    const auto output = book.Book->Worksheet(book.Layout.OutputSheet);
    EXPECT_EQ(output->Cell(148, 10), YieldRow(LarchYieldParameters(), 17, 2500, 40)[6]);
}

TEST(BuiltinBooks, InvalidInputsGiveNonNumbersLikeTheWorkbooks)
{
    // (site index, density, input age, output age): each has one input that is not above zero.
    const std::array<double, 4> cases[] = {{0, 2500, 40, 40}, {-5, 2500, 40, 40}, {17, 0, 40, 40}, {17, 2500, 0, 40},
                                           {17, 2500, 40, 0}, {std::nan(""), 2500, 40, 40}};
    for (int kind = 0; kind < YieldBookCount; ++kind) {
        TOpenBook book(kind);
        for (const auto& c : cases) {
            book.Book->Worksheet(book.Layout.InputSheet)->SetCell(3, 7, c[0]);
            book.Book->Worksheet(book.Layout.InputSheet)->SetCell(4, 7, c[1]);
            book.Book->Worksheet(book.Layout.InputSheet)->SetCell(5, 7, c[2]);
            const auto output = book.Book->Worksheet(book.Layout.OutputSheet);
            output->SetCell(book.Layout.AgeRow, 2, c[3]);
            for (double v : output->Row(book.Layout.OutputRow, 4, 32))
                EXPECT_TRUE(std::isnan(v)) << kind << ": " << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
        }
        // The same book must give ordinary numbers again once all inputs are valid, so a bad input
        // may leave nothing behind.
        EXPECT_EQ(book.Row(17, 2500, 40)[6], YieldRow(book.Layout.Parameters, 17, 2500, 40)[6]);
    }
}

TEST(BuiltinBooks, FailLikeASpreadsheetOnAnythingOutsideTheBook)
{
    TOpenBook larch(0);
    const auto input = larch.Book->Worksheet("収穫予測");
    const auto output = larch.Book->Worksheet("主林木末口径別丸太");
    // This sheet belongs to the fir book, opened below.
    EXPECT_THROW(larch.Book->Worksheet("1.収穫を予測する"), TSpreadsheetError);
    EXPECT_THROW(larch.Book->Worksheet(""), TSpreadsheetError);
    EXPECT_THROW(input->SetCell(6, 7, 1), TSpreadsheetError);
    EXPECT_THROW(input->Cell(3, 8), TSpreadsheetError);
    // Columns 3 and 33 lie one step outside the result columns 4 to 32.
    EXPECT_THROW(output->Cell(148, 3), TSpreadsheetError);
    EXPECT_THROW(output->Cell(148, 33), TSpreadsheetError);
    EXPECT_THROW(output->Cell(123, 4), TSpreadsheetError);
    // Result cells can be read but not written.
    EXPECT_THROW(output->SetCell(148, 4, 1), TSpreadsheetError);
    // Row 4, column 2 is writable on the fir book's output sheet but not on this one.
    EXPECT_THROW(output->SetCell(4, 2, 40), TSpreadsheetError);
    // A range that starts one column too early fails as a whole instead of being cut to the valid
    // part.
    EXPECT_THROW(output->Row(148, 3, 32), TSpreadsheetError);

    TOpenBook fir(1);
    EXPECT_THROW(fir.Book->Worksheet("1.収穫を予測する")->SetCell(10, 2, 40), TSpreadsheetError);
    EXPECT_NO_THROW(fir.Book->Worksheet("4.主副林木末口径別丸太本数")->SetCell(4, 2, 40));

    // Closed books and a quit application refuse further calls.
    larch.Book->Close();
    EXPECT_THROW(larch.Book->Worksheet("収穫予測"), TSpreadsheetError);
    // The sheet was fetched while the book was open; closing the book must also disable sheets
    // already handed out.
    EXPECT_THROW(output->Cell(148, 4), TSpreadsheetError);
    EXPECT_EQ(larch.App->WorkbookCount(), 0);
    const auto firOutput = fir.Book->Worksheet("4.主副林木末口径別丸太本数");
    fir.App->Quit();
    EXPECT_THROW(fir.App->WorkbookCount(), TSpreadsheetError);
    EXPECT_THROW(firOutput->Cell(123, 4), TSpreadsheetError);
}

TEST(BuiltinBooks, OpenNeedsAnExistingYieldBookFile)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    auto app = CreateBuiltinSpreadsheet();
    EXPECT_THROW(app->Open(folder / "YieldBookLarch.xlsx", true), TSpreadsheetError);
    // The temporary stream closes at the end of the statement, so the file is complete before Open
    // looks for it.
    std::ofstream(folder / "Other.xlsx") << "x";
    EXPECT_THROW(app->Open(folder / "Other.xlsx", true), TSpreadsheetError);
    // The file name decides whether a book is accepted: a single letter as content is enough, in
    // any folder.
    std::ofstream(folder / "YieldBookFir.xlsx") << "x";
    EXPECT_NO_THROW(app->Open(folder / "YieldBookFir.xlsx", true));
    // The two refused opens must not count.
    EXPECT_EQ(app->WorkbookCount(), 1);
}
