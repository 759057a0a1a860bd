#pragma once
#include <QString>
#include <stdexcept>

namespace tembrook {

// A broken data file at start-up. Caught at the start-up boundary, which shows
// Message() and ends the program (exit status 2 in batch mode). Where the
// reader knows it, the error also carries the line (1-based, counting the
// header) and the reason, which the batch command prints as Detail() so a data
// maintainer learns where the file is broken.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& fileName, QString reason = {}, int line = 0)
        : std::runtime_error(fileName.toStdString()), name(fileName), reason(std::move(reason)), line(line)
    {
    }

    const QString& Name() const { return name; }
    QString Message() const
    {
        return QStringLiteral("ファイル \"") + name + QStringLiteral("\" 関連のエラーです. プログラムを停止します.");
    }
    int Line() const { return line; }
    const QString& Reason() const { return reason; }
    // "N 行目: reason", just the reason without a line, or empty when nothing more is known.
    QString Detail() const
    {
        if (reason.isEmpty()) return {};
        return line > 0 ? QStringLiteral("%1 行目: %2").arg(line).arg(reason) : reason;
    }

private:
    QString name;
    QString reason;
    int line = 0;
};

} // namespace tembrook
