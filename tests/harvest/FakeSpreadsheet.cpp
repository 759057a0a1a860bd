/*
 * Stands in for the spreadsheet application in tests, writing calls as text into a shared
 * TFakeLog. The application, its books and their sheets hold copies of one TFakeState, so they all
 * add to the same log. A sheet stores the age in its book, and reads pass the book's file name and
 * that age to the log's Row function, which supplies the numbers.
 */
#include "HarvestFixture.h"

namespace tembrook::testing {

namespace {

struct TFakeState {
    std::shared_ptr<TFakeLog> Log;
    void Call(const std::string& text) const
    {
        Log->Calls.push_back(text);
        // The text is recorded before the throw, so a failing call still shows in the log. FailOn
        // matches as a prefix: "open" stops every open, whatever the file.
        if (!Log->FailOn.empty() && text.rfind(Log->FailOn, 0) == 0) throw TSpreadsheetError("fake failure at " + text);
    }
};

class TFakeSheet final : public TWorksheet {
public:
    // The sheet refers to the age held by its book, so the book must outlive it.
    TFakeSheet(TFakeState state, std::string book, std::string name, double& age)
        : state(std::move(state)), book(std::move(book)), name(std::move(name)), age(age) {}
    void SetCell(int row, int col, double value) override
    {
        // The log shows the value cut to a whole number: 17.8 is recorded as 17.
        state.Call("set " + name + " " + std::to_string(row) + "," + std::to_string(col) + "=" + std::to_string(static_cast<int>(value)));
        // Any write to column 2 counts as the age, whatever the row or sheet.
        if (col == 2) age = value;
    }
    double Cell(int row, int col) override
    {
        state.Call("get " + name + " " + std::to_string(row) + "," + std::to_string(col));
        // Column 10 reads element 6. A column below 4 wraps to a huge index, and at() throws
        // std::out_of_range.
        return state.Log->Row(book, age).at(static_cast<std::size_t>(col - 4));
    }
    std::vector<double> Row(int row, int firstCol, int lastCol) override
    {
        state.Call("row " + name + " " + std::to_string(row) + "," + std::to_string(firstCol) + ".." + std::to_string(lastCol));
        // The column limits only reach the log; the Row function must return as many values as the
        // caller expects.
        return state.Log->Row(book, age);
    }

private:
    TFakeState state;
    std::string book, name;
    double& age;
};

class TFakeBook final : public TWorkbook {
public:
    TFakeBook(TFakeState state, std::string book) : state(std::move(state)), book(std::move(book)) {}
    std::shared_ptr<TWorksheet> Worksheet(const std::string& name) override
    {
        state.Call("sheet " + name);
        return std::make_shared<TFakeSheet>(state, book, name, age);
    }
    void SetSaved(bool saved) override { state.Call(saved ? "saved" : "unsaved"); }
    void Close() override { state.Call("close " + book); }

private:
    TFakeState state;
    std::string book;
    double age = 0;
};

class TFakeApp final : public TSpreadsheetApplication {
public:
    explicit TFakeApp(TFakeState state) : state(std::move(state)) {}
    std::shared_ptr<TWorkbook> Open(const std::filesystem::path& path, bool readOnly) override
    {
        state.Call("open " + path.filename().string() + (readOnly ? " readonly" : ""));
        book = std::make_shared<TFakeBook>(state, path.filename().string());
        return book;
    }
    void SetVisible(bool visible) override { state.Call(visible ? "visible" : "invisible"); }
    int WorkbookCount() override
    {
        state.Call("count");
        // Closing a book does not clear it here, so the count stays 1 after a successful open.
        return book ? 1 : 0;
    }
    std::shared_ptr<TWorkbook> Workbook(int index) override
    {
        state.Call("book " + std::to_string(index));
        return book;
    }
    void Quit() noexcept override
    {
        // Bypasses Call, because an exception leaving a noexcept method would end the program.
        state.Log->Calls.push_back("quit");
        ++state.Log->Quits;
    }

private:
    TFakeState state;
    std::shared_ptr<TFakeBook> book;
};

} // namespace

TSpreadsheetFactory FakeSpreadsheet(std::shared_ptr<TFakeLog> log)
{
    return [log]() -> std::unique_ptr<TSpreadsheetApplication> {
        // Counted before the possible failure, so a start that throws is included.
        ++log->Starts;
        log->Calls.push_back("create");
        if (!log->FailOn.empty() && log->FailOn == "create") throw TSpreadsheetError("fake application cannot start");
        return std::make_unique<TFakeApp>(TFakeState{log});
    };
}

} // namespace tembrook::testing
