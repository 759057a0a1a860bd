/*
 * Replaces the displayed size, type and date of a file list with text formatted from the QFileInfo
 * behind each row. Names, other roles and any source that is not a QFileSystemModel keep the
 * proxy's normal answer.
 */
#include "app/FileListText.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace tembrook {

namespace {
// In QFileSystemModel's column order, so index.column() can be compared directly.
enum TColumn { NameColumn, SizeColumn, TypeColumn, DateColumn };

QString TypeText(const QFileInfo& info)
{
    if (info.isDir()) return QStringLiteral("フォルダー");
    const QString suffix = info.suffix().toUpper();
    return suffix.isEmpty() ? QStringLiteral("ファイル") : suffix + QStringLiteral(" ファイル");
}

QString SizeText(const QFileInfo& info)
{
    if (info.isDir()) return QString();
    // Whole kilobytes, rounded up, as a file manager shows them.
    const qint64 kb = (info.size() + 1023) / 1024;
    // 1 byte gives 1 KB, 1025 bytes 2 KB, an empty file 0 KB.
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(kb) + QStringLiteral(" KB");
}
} // namespace

QVariant TFileListText::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == NameColumn)
        return QIdentityProxyModel::data(index, role);
    // fileInfo() expects the file model's own index, not the proxy's.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
    case SizeColumn: return SizeText(info);
    case TypeColumn: return TypeText(info);
    case DateColumn: return info.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    default: return QIdentityProxyModel::data(index, role);
    }
}

} // namespace tembrook
