#pragma once
#include "harvest/Spreadsheet.h"

#include <filesystem>
#include <memory>

namespace tembrook {

// LibreOffice Calc, headless, driven through UNO by the bridge script (run by
// the system's python3; no LibreOffice headers or libraries at build time).
// Each application object starts its own soffice with its own profile folder
// and pipe name, and ends it in Quit (or the destructor); the processes are also
// killed by the kernel if this process dies. A LibreOffice that is missing,
// cannot start, or dies throws TSpreadsheetError saying so.
std::unique_ptr<TSpreadsheetApplication> CreateLibreOfficeSpreadsheet(const std::filesystem::path& bridgeScript);

// The bridge script, tembrook_calc_bridge.py, as the build places it beside the programs in dir.
std::filesystem::path LibreOfficeBridgeFile(const std::filesystem::path& dir);

// Whether soffice.bin and a python3 with the UNO module are installed
// (checks files only, starts nothing).
bool LibreOfficeInstalled();

} // namespace tembrook
