#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <filesystem>

namespace tembrook {

// The .xlsx bytes of yield book kind (0 larch, 1 fir): the stand model as
// formulas, each with its value for the default inputs saved, widths and number
// formats a reader can follow, checked input cells, and a notes sheet.
TResult<QByteArray> YieldWorkbookBytes(int kind);

// Writes YieldBookLarch.xlsx and YieldBookFir.xlsx into dir (created if missing).
TResult<> WriteYieldWorkbooks(const std::filesystem::path& dir);

// A1-style reference of a 1-based cell, e.g. CellRef(148, 4) == "D148";
// absolute adds '$' to both parts.
QString CellRef(int row, int col, bool absolute = false);
QString ColumnName(int col);

} // namespace tembrook
