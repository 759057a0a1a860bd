/*
 * Decides which region folder a start uses and remembers one for the next start. CheckRegionFolder
 * compares a folder with the list of required files, and ChooseStartRegion uses that check when it
 * ranks the possible sources. RememberRegion writes the path in the form that ReadLastRegion tries
 * first.
 */
#include "app/RegionFolder.h"

#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QStandardPaths>

namespace tembrook {

const QStringList& RequiredRegionFiles()
{
    static const QStringList files{
        QStringLiteral("ShichosonName.csv"), QStringLiteral("ShichosonCode.csv"), QStringLiteral("Noki.txt"),
        QStringLiteral("KukanKyori.csv"),    QStringLiteral("Catalog.csv"),       QStringLiteral("Kojo.csv"),
        QStringLiteral("ZelmoraNo.bmp"),     QStringLiteral("Kidori.txt"),
    };
    return files;
}

TRegionFolderCheck CheckRegionFolder(const std::filesystem::path& dir)
{
    TRegionFolderCheck check;
    // With an error_code, a file system error does not throw; the folder or file counts as absent.
    std::error_code ec;
    check.FolderExists = std::filesystem::is_directory(dir, ec);
    // Missing stays empty here, which is why Complete() also tests FolderExists.
    if (!check.FolderExists) return check;
    for (const QString& name : RequiredRegionFiles())
        if (!std::filesystem::is_regular_file(dir / name.toStdString(), ec)) check.Missing.push_back(name);
    return check;
}

QString IncompleteRegionMessage(const std::filesystem::path& dir, const TRegionFolderCheck& check)
{
    const QString folder = QString::fromStdString(dir.string());
    if (!check.FolderExists) return QStringLiteral("フォルダ \"%1\" が見つかりません.").arg(folder);
    // Both texts go in with one arg call, so a %2 inside the folder name is not replaced.
    return QStringLiteral("フォルダ \"%1\" は地域データではありません. 次のファイルがありません:\n%2")
        .arg(folder, check.Missing.join(QStringLiteral(", ")));
}

TStartRegion ChooseStartRegion(const std::optional<std::filesystem::path>& option,
                               const std::filesystem::path& currentDir,
                               const std::optional<std::filesystem::path>& lastUsed)
{
    // The first match wins. Only the current folder is checked here; option and lastUsed are
    // passed on as they are.
    if (option) return {TRegionSource::Option, *option};
    if (CheckRegionFolder(currentDir).Complete()) return {TRegionSource::CurrentFolder, currentDir};
    if (lastUsed) return {TRegionSource::LastUsed, *lastUsed};
    return {TRegionSource::Ask, {}};
}

std::filesystem::path LastRegionFile()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString()) /
           "last-region";
}

std::optional<std::filesystem::path> ReadLastRegion(const std::filesystem::path& file)
{
    const auto bytes = ReadFileBytes(file);
    if (!bytes) return std::nullopt;
    // The path's own bytes up to a NUL, which no path holds: newlines and blanks are its own.
    if (const qsizetype end = bytes->indexOf('\0'); end > 0)
        return std::filesystem::path(bytes->left(end).toStdString());
    // A file of earlier versions: the path on its first line.
    const QString path = QString::fromUtf8(bytes->left(bytes->indexOf('\n'))).trimmed();
    if (path.isEmpty()) return std::nullopt;
    return std::filesystem::path(path.toStdString());
}

TResult<> RememberRegion(const std::filesystem::path& file, const std::filesystem::path& regionDir)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // The next start may have another working folder, so the path is made absolute: from /data,
    // b/../c is stored as /data/c.
    const std::filesystem::path absolute = std::filesystem::absolute(regionDir, ec).lexically_normal();
    return WriteFileAtomically(file, QByteArray::fromStdString(absolute.string()) + '\0');
}

} // namespace tembrook
