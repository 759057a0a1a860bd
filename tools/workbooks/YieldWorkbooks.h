#pragma once
#include "Xlsx.h"

#include <QString>
#include <filesystem>
#include <vector>

namespace tembrook {

// The sheets of yield book kind (0 larch, 1 fir): the stand model as formulas.
std::vector<TXlsxSheet> YieldWorkbookSheets(int kind);

// Writes YieldBookLarch.xlsx and YieldBookFir.xlsx into dir (created if missing).
// Returns an empty string on success, else what failed.
QString WriteYieldWorkbooks(const std::filesystem::path& dir);

} // namespace tembrook
