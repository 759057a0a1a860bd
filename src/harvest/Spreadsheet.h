#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tembrook {

// The automation calls the yield-book runs make, shaped like a spreadsheet
// application's object model: application -> workbooks -> worksheets -> cells.
// Rows and columns are 1-based. Every failure (no such file, sheet or cell, an
// application that died) throws TSpreadsheetError.
class TSpreadsheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TWorksheet {
public:
    virtual ~TWorksheet() = default;
    // Cells(row, col) := value; the book recalculates before the next read.
    virtual void SetCell(int row, int col, double value) = 0;
    // Cells(row, col).Value as a number.
    virtual double Cell(int row, int col) = 0;
    // Cells(row, firstCol..lastCol) in one read (a range read where the application has one).
    virtual std::vector<double> Row(int row, int firstCol, int lastCol);
};

class TWorkbook {
public:
    virtual ~TWorkbook() = default;
    // Worksheets(name); throws when the book has no sheet of that name.
    virtual std::shared_ptr<TWorksheet> Worksheet(const std::string& name) = 0;
    virtual void SetSaved(bool saved) = 0;
    virtual void Close() = 0;
};

class TSpreadsheetApplication {
public:
    virtual ~TSpreadsheetApplication() = default;
    // Workbooks.Open(path, readOnly)
    virtual std::shared_ptr<TWorkbook> Open(const std::filesystem::path& path, bool readOnly) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Workbooks.Count and Workbooks(index), index 1-based.
    virtual int WorkbookCount() = 0;
    virtual std::shared_ptr<TWorkbook> Workbook(int index) = 0;
    // Ends the application; later calls fail. Must not throw.
    virtual void Quit() noexcept = 0;
};

using TSpreadsheetFactory = std::function<std::unique_ptr<TSpreadsheetApplication>()>;

} // namespace tembrook
