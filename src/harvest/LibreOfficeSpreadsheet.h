#pragma once
#include "harvest/Spreadsheet.h"

#include <memory>

namespace tembrook {

// LibreOffice Calc, headless, driven through UNO by a small bridge process of
// the system's python3 (no LibreOffice headers or libraries at build time).
// Each application object starts its own soffice with its own profile folder
// and pipe name, and ends it in Quit (or the destructor); the processes are also
// killed by the kernel if this process dies. A LibreOffice that is missing,
// cannot start, or dies throws TSpreadsheetError saying so.
std::unique_ptr<TSpreadsheetApplication> CreateLibreOfficeSpreadsheet();

// Whether soffice.bin and a python3 with the UNO module are installed
// (checks files only, starts nothing).
bool LibreOfficeInstalled();

} // namespace tembrook
