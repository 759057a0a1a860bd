#include "app/CheckedSettings.h"

#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QDir>
#include <cstdio>

namespace tembrook {

namespace {
// A private folder for the working copy, seeded with the real file's bytes.
std::unique_ptr<QTemporaryDir> SeededScratch(const std::filesystem::path& target)
{
    auto scratch = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tembrook-settings-XXXXXX"));
    if (const auto bytes = ReadFileBytes(target); bytes && scratch->isValid()) {
        QFile copy(scratch->filePath(QStringLiteral("settings.conf")));
        if (copy.open(QIODevice::WriteOnly)) copy.write(*bytes);
    }
    return scratch;
}

bool SameContents(QSettings& a, QSettings& b)
{
    const QStringList keys = a.allKeys();
    if (keys != b.allKeys()) return false;
    for (const QString& key : keys)
        if (a.value(key) != b.value(key)) return false;
    return true;
}
} // namespace

TCheckedSettings::TCheckedSettings(std::filesystem::path target)
    : TCheckedSettings(target, SeededScratch(target))
{
}

TCheckedSettings::TCheckedSettings(std::filesystem::path target, std::unique_ptr<QTemporaryDir> scratch)
    : QSettings(scratch->filePath(QStringLiteral("settings.conf")), QSettings::IniFormat),
      target(std::move(target)),
      scratch(std::move(scratch))
{
}

TCheckedSettings::~TCheckedSettings()
{
    if (const auto saved = Save(); !saved) std::fprintf(stderr, "tembrook: %s\n", qPrintable(saved.Error()));
}

TResult<> TCheckedSettings::Save()
{
    const QString shown = QString::fromStdString(target.string());
    if (!scratch->isValid()) return Failure(QStringLiteral("設定ファイル \"%1\" を保存できません: 作業用フォルダを作れません").arg(shown));
    sync();
    const auto bytes = ReadFileBytes(fileName().toStdString());
    QSettings reread(fileName(), QSettings::IniFormat);
    if (status() != QSettings::NoError || !bytes || reread.status() != QSettings::NoError || !SameContents(*this, reread))
        return Failure(QStringLiteral("設定ファイル \"%1\" を保存できません: 設定を書き出せません (ディスクの空きがないかもしれません)").arg(shown));
    // Nothing changed: leave the file (and its time) alone.
    if (ReadFileBytes(target) == bytes) return {};
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    return WriteFileAtomically(target, *bytes);
}

} // namespace tembrook
