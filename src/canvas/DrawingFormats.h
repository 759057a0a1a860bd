#pragma once
// The file formats a drawing (map page, process chart) is exported to: one
// table that the save dialogs, tembrook-batch's file options and its help read.
// A new format is one entry in DrawingFormats.cpp.
#include "canvas/DrawingExport.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <vector>

namespace tembrook {

struct TDrawingFormat {
    QString Name;    // "pdf": the file suffix (.pdf) and tembrook-batch's option (--pdf)
    QString Caption; // "PDF 文書": the save dialog's filter, "PDF 文書 (*.pdf)"
    // Writes the drawing to path through the checked write path.
    TResult<> (*Write)(const std::filesystem::path& path, const TDrawingPage& page, const TDrawing& draw) = nullptr;

    QString Filter() const { return Caption + QStringLiteral(" (*.") + Name + u')'; }
    QString Option() const { return QStringLiteral("--") + Name; }
};

// Every format, in the order the dialogs and the help list them; the first is
// what a dialog offers first.
const std::vector<TDrawingFormat>& DrawingFormats();

// The format of that name ("pdf"), null for none.
const TDrawingFormat* DrawingFormatNamed(const QString& name);

// The format a file name asks for by its suffix (.pdf .svg .png .dxf .jwc, any case), null for none.
const TDrawingFormat* DrawingFormatOf(const std::filesystem::path& path);

// The formats' names in capitals for captions: "PDF, SVG, PNG, DXF, JWC" with separator ", ".
QString DrawingFormatNames(const QString& separator);

// Writes the drawing in format, or without one in the format its suffix names,
// through the checked write path (a device such as /dev/stdout has no suffix).
TResult<> ExportDrawing(const std::filesystem::path& path, const TDrawingPage& page, const TDrawing& draw,
                        const TDrawingFormat* format = nullptr);

} // namespace tembrook
