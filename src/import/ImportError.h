#pragma once
#include <QString>
#include <stdexcept>

namespace tembrook {

// A source that cannot make a region: the file, the line (0 when no line is to
// blame) and the reason. Text() reads "FILE:LINE: reason" as compilers write it.
class TImportError : public std::runtime_error {
public:
    TImportError(QString file, int line, QString reason)
        : std::runtime_error(reason.toStdString()), File(std::move(file)), Line(line), Reason(std::move(reason))
    {
    }
    QString File;
    int Line = 0;
    QString Reason;

    QString Text() const
    {
        return Line > 0 ? QStringLiteral("%1:%2: %3").arg(File).arg(Line).arg(Reason) : QStringLiteral("%1: %2").arg(File, Reason);
    }
};

} // namespace tembrook
