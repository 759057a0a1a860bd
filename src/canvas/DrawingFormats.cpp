/*
 * Turns a format name or a path's suffix into the function that writes that format, through one
 * table that the lookups, captions and error text all walk. ExportDrawing settles on an entry and
 * calls its Write, which renders the drawing completely before handing the result on to be saved.
 */
#include "canvas/DrawingFormats.h"

#include "canvas/PictureFile.h"
#include "platform/FileWrite.h"

namespace tembrook {

namespace {
// A format whose writer makes the file's bytes.
template <QByteArray (*Bytes)(const TDrawingPage&, const TDrawing&)>
TResult<> WriteBytes(const std::filesystem::path& path, const TDrawingPage& page, const TDrawing& draw)
{
    // Bytes is a template argument, not a parameter, so each instance keeps the plain signature
    // that Write points to.
    return WriteFileAtomically(path, Bytes(page, draw));
}

TResult<> WritePng(const std::filesystem::path& path, const TDrawingPage& page, const TDrawing& draw)
{
    return SavePictureFile(DrawingPicture(page, draw), path, "PNG");
}
} // namespace

const std::vector<TDrawingFormat>& DrawingFormats()
{
    // Built on the first call and constant afterwards, so the entry pointers the lookups return
    // stay valid.
    static const std::vector<TDrawingFormat> formats{
        {QStringLiteral("pdf"), QStringLiteral("PDF 文書"), &WriteBytes<PdfBytes>},
        {QStringLiteral("svg"), QStringLiteral("SVG 画像"), &WriteBytes<SvgBytes>},
        {QStringLiteral("png"), QStringLiteral("PNG 画像"), &WritePng},
        {QStringLiteral("dxf"), QStringLiteral("DXF 図面"), &WriteBytes<DxfBytes>},
        {QStringLiteral("jwc"), QStringLiteral("JWC 図面"), &WriteBytes<JwcBytes>},
    };
    return formats;
}

const TDrawingFormat* DrawingFormatNamed(const QString& name)
{
    for (const TDrawingFormat& format : DrawingFormats())
        if (format.Name == name) return &format;
    return nullptr;
}

const TDrawingFormat* DrawingFormatOf(const std::filesystem::path& path)
{
    // "Plan.PDF" gives ".pdf" and looks up "pdf"; a path without an extension gives an empty
    // suffix and so null.
    const QString suffix = QString::fromStdString(path.extension().string()).toLower();
    return suffix.startsWith(u'.') ? DrawingFormatNamed(suffix.mid(1)) : nullptr;
}

QString DrawingFormatNames(const QString& separator)
{
    QStringList names;
    for (const TDrawingFormat& format : DrawingFormats()) names << format.Name.toUpper();
    return names.join(separator);
}

TResult<> ExportDrawing(const std::filesystem::path& path, const TDrawingPage& page, const TDrawing& draw,
                        const TDrawingFormat* chosen)
{
    // A chosen format wins over the suffix: pdf chosen for plan.svg puts PDF bytes in plan.svg.
    const TDrawingFormat* format = chosen ? chosen : DrawingFormatOf(path);
    if (!format) {
        QStringList suffixes;
        for (const TDrawingFormat& f : DrawingFormats()) suffixes << u'.' + f.Name;
        // One arg call fills all three places together, so a "%2" inside the path is left as it
        // is.
        return Failure(QStringLiteral("%1: unknown drawing format (use %2 or %3)")
                           .arg(QString::fromStdString(path.string()), suffixes.mid(0, suffixes.size() - 1).join(QStringLiteral(", ")),
                                suffixes.back()));
    }
    return format->Write(path, page, draw);
}

} // namespace tembrook
