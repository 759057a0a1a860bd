/*
 * Reads a span of cells one by one, for worksheets without their own range read.
 */
#include "harvest/Spreadsheet.h"

namespace tembrook {

std::vector<double> TWorksheet::Row(int row, int firstCol, int lastCol)
{
    std::vector<double> values;
    for (int col = firstCol; col <= lastCol; ++col) values.push_back(Cell(row, col));
    return values;
}

} // namespace tembrook
