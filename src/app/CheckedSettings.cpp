#include "app/CheckedSettings.h"

#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QEvent>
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

bool IsList(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

// Whether a value read back from the file is the one that was set. The file
// keeps numbers and booleans as text and lists as lists of text, so those come
// back as strings; a value cut short by a full disk does not.
bool SameValue(const QVariant& set, const QVariant& read)
{
    if (set == read) return true;
    if (IsList(set)) {
        const QVariantList mine = set.toList();
        // A list of one element reads back as that element; an empty one as no value.
        if (mine.size() == 1 && !IsList(read)) return SameValue(mine.front(), read);
        if (mine.isEmpty()) return !read.isValid() || (IsList(read) && read.toList().isEmpty());
        if (!IsList(read)) return false;
        const QVariantList theirs = read.toList();
        if (mine.size() != theirs.size()) return false;
        for (qsizetype i = 0; i < mine.size(); ++i)
            if (!SameValue(mine[i], theirs[i])) return false;
        return true;
    }
    return read.typeId() == QMetaType::QString && set.canConvert<QString>() && set.toString() == read.toString();
}

bool SameContents(QSettings& a, QSettings& b)
{
    const QStringList keys = a.allKeys();
    if (keys != b.allKeys()) return false;
    for (const QString& key : keys)
        if (!SameValue(a.value(key), b.value(key))) return false;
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

TCheckedSettings::~TCheckedSettings() { SaveOrWarn(); }

bool TCheckedSettings::event(QEvent* event)
{
    const bool handled = QSettings::event(event);
    // QSettings' own delayed save has just written the working copy.
    if (event->type() == QEvent::UpdateRequest) SaveOrWarn();
    return handled;
}

void TCheckedSettings::SaveOrWarn()
{
    const auto saved = Save();
    if (!saved && !warned) std::fprintf(stderr, "tembrook: %s\n", qPrintable(saved.Error()));
    warned = !saved;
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
