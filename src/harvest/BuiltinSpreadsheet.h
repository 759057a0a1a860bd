#pragma once
#include "harvest/Spreadsheet.h"

#include <memory>

namespace tembrook {

// The yield books computed in-process: an application that opens only
// YieldBookLarch.xlsx / YieldBookFir.xlsx (the file must exist, its contents are
// not read) and exposes only the cells the harvest runs use. Output rows are
// cached per (book, site index, density, age) for the whole process.
std::unique_ptr<TSpreadsheetApplication> CreateBuiltinSpreadsheet();

} // namespace tembrook
