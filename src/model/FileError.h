#pragma once
#include <QString>
#include <stdexcept>

namespace tembrook {

// A broken data file at start-up. Caught at the start-up boundary, which shows
// Message() and ends the program (exit status 2 in batch mode).
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& fileName)
        : std::runtime_error(fileName.toStdString()), name(fileName) {}

    const QString& Name() const { return name; }
    QString Message() const
    {
        return QStringLiteral("ファイル \"") + name + QStringLiteral("\" 関連のエラーです. プログラムを停止します.");
    }

private:
    QString name;
};

} // namespace tembrook
