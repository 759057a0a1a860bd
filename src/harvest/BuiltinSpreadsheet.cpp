/*
 * Answers the spreadsheet interface from the yield functions, without a spreadsheet program.
 * Opening a known book creates one state record, which the workbook and its sheets share: the
 * input sheet writes the site index, density and input age into it, and the output sheet takes its
 * own age and computes the output row from the record when it is read. Closing the book or
 * quitting the application marks the record closed, and later cell access through any handle then
 * fails. Computed rows are shared by all books in the process through a locked cache.
 */
#include "harvest/BuiltinSpreadsheet.h"

#include "harvest/YieldBook.h"

#include <QString>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>

namespace tembrook {

namespace {

[[noreturn]] void Fail(const QString& message) { throw TSpreadsheetError(message.toStdString()); }

QString CellName(int row, int col)
{
    // Column letters have no zero digit, hence the c - 1 in both places. Column 28 gives 27 % 26 =
    // 1, so B, then c = 27 / 26 = 1, so A in front: AB. Column 26 gives Z and stops.
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

const TYieldRow& CachedYieldRow(int kind, double siteIndex, double density, double age)
{
    using TKey = std::tuple<int, double, double, double>;
    static std::mutex mutex;
    static std::map<TKey, TYieldRow> cache; // node-based: references stay valid while entries are kept
    // Held while a missing row is computed as well, so two threads asking for the same row do not
    // compute it twice. The returned reference is read after the lock is gone, which works because
    // entries are neither changed nor erased.
    const std::lock_guard lock(mutex);
    const TKey key{kind, siteIndex, density, age};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, YieldRow(YieldBook(kind).Parameters, siteIndex, density, age)).first;
    return it->second;
}

// The one record behind a workbook and all sheets handed out for it. The sheets keep it alive
// through shared pointers, so a sheet that outlives its workbook still finds Open and can refuse
// politely.
struct TBookState {
    int Kind = 0;
    QString Path;
    bool Open = true;
    bool Saved = true;
    double SiteIndex = DefaultSiteIndex;
    double Density = DefaultPlantingDensity;
    double InputAge = DefaultAge;
    double OutputAge = DefaultAge;

    void RequireOpen() const
    {
        if (!Open) Fail(QStringLiteral("ワークブック \"%1\" は閉じられています").arg(Path));
    }
};

class TInputSheet final : public TWorksheet {
public:
    explicit TInputSheet(std::shared_ptr<TBookState> book) : book(std::move(book)) {}

    void SetCell(int row, int col, double value) override
    {
        // Value throws for a closed book or an unknown cell, so Saved changes only after a write
        // that took place.
        Value(row, col) = value;
        book->Saved = false;
    }
    double Cell(int row, int col) override { return Value(row, col); }

private:
    // Maps a cell to its field for reading and writing alike; these three cells are all the input
    // sheet has.
    double& Value(int row, int col)
    {
        book->RequireOpen();
        if (col == InputColumn && row == SiteIndexRow) return book->SiteIndex;
        if (col == InputColumn && row == PlantingDensityRow) return book->Density;
        if (col == InputColumn && row == InputAgeRow) return book->InputAge;
        Fail(QStringLiteral("ワークシート \"%1\" のセル %2 は使えません")
                 .arg(QString::fromUtf8(YieldBook(book->Kind).InputSheet), CellName(row, col)));
    }

    std::shared_ptr<TBookState> book;
};

class TOutputSheet final : public TWorksheet {
public:
    explicit TOutputSheet(std::shared_ptr<TBookState> book) : book(std::move(book)) {}

    void SetCell(int row, int col, double value) override
    {
        book->RequireOpen();
        if (row != YieldBook(book->Kind).AgeRow || col != AgeColumn) Unknown(row, col);
        // Kept apart from the input sheet's age: this is the age the output row is computed for.
        book->OutputAge = value;
        book->Saved = false;
    }

    double Cell(int row, int col) override
    {
        book->RequireOpen();
        const TYieldBook& layout = YieldBook(book->Kind);
        if (row == layout.AgeRow && col == AgeColumn) return book->OutputAge;
        // Class 0 sits in the first output column, so the column after it is class 1; columns left
        // of it come out negative and are refused.
        const int cls = col - OutputFirstColumn;
        if (row != layout.OutputRow || cls < 0 || cls >= YieldLogClasses) Unknown(row, col);
        return Current()[static_cast<std::size_t>(cls)];
    }

    std::vector<double> Row(int row, int firstCol, int lastCol) override
    {
        book->RequireOpen();
        const TYieldBook& layout = YieldBook(book->Kind);
        // The short cut covers only ranges inside the output row. Any other range goes to the base
        // class.
        if (row != layout.OutputRow || firstCol < OutputFirstColumn || lastCol >= OutputFirstColumn + YieldLogClasses)
            return TWorksheet::Row(row, firstCol, lastCol);
        // Fetched once for the whole range, so the cache is locked and searched once and not for
        // each column.
        const TYieldRow& values = Current();
        std::vector<double> result;
        for (int col = firstCol; col <= lastCol; ++col) result.push_back(values[static_cast<std::size_t>(col - OutputFirstColumn)]);
        return result;
    }

private:
    // An input that is not a number above zero gives a row of non-numbers, as
    // the generated workbooks show #N/A, so a run stops instead of counting zeros.
    const TYieldRow& Current() const
    {
        static const TYieldRow invalid = [] {
            TYieldRow row;
            row.fill(std::numeric_limits<double>::quiet_NaN());
            return row;
        }();
        // The input age takes part in this check but not in the computation below. The check is a
        // negation so that NaN is caught too, which also keeps NaN out of the cache keys, where it
        // would break the map's ordering.
        for (double input : {book->SiteIndex, book->Density, book->InputAge, book->OutputAge})
            if (!(input > 0)) return invalid;
        return CachedYieldRow(book->Kind, book->SiteIndex, book->Density, book->OutputAge);
    }

    [[noreturn]] void Unknown(int row, int col) const
    {
        Fail(QStringLiteral("ワークシート \"%1\" のセル %2 は使えません")
                 .arg(QString::fromUtf8(YieldBook(book->Kind).OutputSheet), CellName(row, col)));
    }

    std::shared_ptr<TBookState> book;
};

class TBuiltinWorkbook final : public TWorkbook {
public:
    explicit TBuiltinWorkbook(std::shared_ptr<TBookState> state) : state(std::move(state)) {}

    std::shared_ptr<TWorksheet> Worksheet(const std::string& name) override
    {
        state->RequireOpen();
        const TYieldBook& layout = YieldBook(state->Kind);
        if (name == layout.InputSheet) return std::make_shared<TInputSheet>(state);
        if (name == layout.OutputSheet) return std::make_shared<TOutputSheet>(state);
        Fail(QStringLiteral("ワークブック \"%1\" にワークシート \"%2\" がありません").arg(state->Path, QString::fromStdString(name)));
    }
    void SetSaved(bool saved) override
    {
        state->RequireOpen();
        state->Saved = saved;
    }
    void Close() override
    {
        state->RequireOpen();
        state->Open = false;
    }
    bool IsOpen() const { return state->Open; }
    // Unlike Close, does not throw on a book that is already closed, which the noexcept Quit
    // relies on.
    void Abandon() { state->Open = false; }

private:
    std::shared_ptr<TBookState> state;
};

class TBuiltinApplication final : public TSpreadsheetApplication {
public:
    std::shared_ptr<TWorkbook> Open(const std::filesystem::path& path, bool /*readOnly*/) override
    {
        RequireRunning();
        const QString shown = QString::fromStdString(path.string());
        // The error code overload turns a file system error into the same "not found" message.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            Fail(QStringLiteral("ワークブック \"%1\" が見つかりません").arg(shown));
        for (int kind = 0; kind < YieldBookCount; ++kind) {
            // Only the file name decides which book it is; the folder plays no part.
            if (path.filename() == YieldBook(kind).FileName) {
                // Each opening gets a new record with the default inputs, so two openings of the
                // same file do not see each other's values.
                auto state = std::make_shared<TBookState>();
                state->Kind = kind;
                state->Path = shown;
                auto book = std::make_shared<TBuiltinWorkbook>(state);
                books.push_back(book);
                return book;
            }
        }
        Fail(QStringLiteral("ワークブック \"%1\" は収穫予測の表ではありません").arg(shown));
    }
    void SetVisible(bool) override { RequireRunning(); }
    int WorkbookCount() override
    {
        RequireRunning();
        Prune();
        return static_cast<int>(books.size());
    }
    std::shared_ptr<TWorkbook> Workbook(int index) override
    {
        RequireRunning();
        // Positions count from 1 over the books still open: with three open, closing the first
        // makes the former second number 1.
        Prune();
        if (index < 1 || index > static_cast<int>(books.size()))
            Fail(QStringLiteral("ワークブック %1 は開かれていません").arg(index));
        return books[static_cast<std::size_t>(index - 1)];
    }
    void Quit() noexcept override
    {
        running = false;
        // Callers may still hold workbooks and sheets, so the records are marked closed before the
        // list lets go of them.
        for (const auto& book : books) book->Abandon();
        books.clear();
    }

private:
    void RequireRunning() const
    {
        if (!running) Fail(QStringLiteral("表計算アプリケーションは終了しています"));
    }
    void Prune() { std::erase_if(books, [](const auto& b) { return !b->IsOpen(); }); }

    bool running = true;
    std::vector<std::shared_ptr<TBuiltinWorkbook>> books;
};

} // namespace

std::unique_ptr<TSpreadsheetApplication> CreateBuiltinSpreadsheet() { return std::make_unique<TBuiltinApplication>(); }

} // namespace tembrook
