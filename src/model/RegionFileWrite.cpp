/*
 * Forms CSV lines, encodes text and writes finished bytes to disk; failed encoding or writing is
 * thrown as std::runtime_error.
 */
#include "model/RegionFileWrite.h"

#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <stdexcept>

namespace tembrook::region {

QString CsvLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += QLatin1Char(',');
        const QString& f = fields[i];
        // A leading space forces quotes too. Inner quotes are doubled: the field a"b becomes
        // "a""b".
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.startsWith(QLatin1Char(' '))) {
            QString quoted = f;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            line += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            line += f;
        }
    }
    return line + QLatin1String("\r\n");
}

QByteArray ShiftJis(const QString& text)
{
    bool lossless = false;
    QByteArray bytes = EncodeCp932(text, &lossless);
    // The text may be long, so the message carries just its first 80 characters.
    if (!lossless) throw std::runtime_error("text without a Shift-JIS form: " + text.left(80).toStdString());
    return bytes;
}

void WriteRegionFile(const std::filesystem::path& path, const QByteArray& bytes)
{
    const auto written = WriteFileAtomically(path, bytes);
    if (!written) throw std::runtime_error(written.Error().toStdString());
}

} // namespace tembrook::region
