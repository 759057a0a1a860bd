#pragma once
// How region files are written: CSV lines, Shift-JIS text, whole files or nothing.
// The demo generator and the importer both write region folders through these.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace tembrook::region {

// One CSV line (fields quoted only where a comma or quote needs it), ended by CR LF.
QString CsvLine(const QStringList& fields);

// Code page 932 bytes of text; throws when a character has no CP932 form,
// so a name can never turn into '?' unnoticed.
QByteArray ShiftJis(const QString& text);

// Writes through a temporary file and a rename; throws with the reason on failure.
void WriteRegionFile(const std::filesystem::path& path, const QByteArray& bytes);

} // namespace tembrook::region
