#pragma once
#include "canvas/DrawingFormats.h"
#include "platform/Result.h"

#include <QString>
#include <filesystem>
#include <functional>

class QWidget;

namespace tembrook {

// Writes the drawing to the file chosen; the routine behind a window's export command.
using TDrawingExporter = std::function<TResult<>(const std::filesystem::path& path)>;

// The export command of a window: asks for a file name and a format (one of
// DrawingFormats) in the save dialog, starting in the remembered save folder
// (else dir) with baseName, writes it and shows a failure in a message box.
void ExportDrawingDialog(QWidget* parent, const QString& dir, const QString& baseName, const TDrawingExporter& write);

// The print command of a window: the print preview (landscape), from which
// the print dialog prints the drawing.
void PrintDrawingDialog(QWidget* parent, const TDrawingPage& page, const TDrawing& draw);

} // namespace tembrook
