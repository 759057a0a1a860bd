#pragma once

namespace tembrook {

// Source of the python3 bridge between our line protocol (stdin/stdout, one
// request per line, tab-separated; replies "ok\t..." or "err\tmessage") and a
// soffice listening on a UNO pipe. Arguments: pipe name, connect timeout in s.
extern const char* const LibreOfficeBridgeScript;

} // namespace tembrook
