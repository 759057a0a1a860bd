/*
 * Builds a real temporary folder, reads it through QFileSystemModel and compares the display text
 * TFileListText gives for single cells.
 */
#include "app/FileListText.h"

#include <QFile>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

// The save dialog's file list speaks Japanese whatever the system locale:
// folder and file types, sizes in KB, dates as yyyy/MM/dd HH:mm.
TEST(FileListTextTest, TypesSizesAndDatesAreJapanese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Maps")));
    QFile file(dir.filePath(QStringLiteral("map.bmp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1500, 'x'));
    // Closing flushes the buffered bytes, so the model finds the full 1500 on disk.
    file.close();

    QFileSystemModel files;
    // The model lists folders on another thread; the spy exists before setRootPath so the signal
    // cannot be missed.
    QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = files.setRootPath(dir.path());
    ASSERT_TRUE(loaded.wait(5000));
    TFileListText text;
    text.setSourceModel(&files);
    const auto cell = [&](const QString& name, int column) {
        // The source row is used unmapped, which holds only while the proxy keeps the source's row
        // order.
        return text.index(files.index(dir.filePath(name)).row(), column, text.mapFromSource(root)).data().toString();
    };
    EXPECT_EQ(cell(QStringLiteral("Maps"), 2), QStringLiteral("フォルダー"));
    EXPECT_EQ(cell(QStringLiteral("Maps"), 1), QString());
    EXPECT_EQ(cell(QStringLiteral("map.bmp"), 2), QStringLiteral("BMP ファイル"));
    // 1500 / 1024 is about 1.46: in that unit, 2 KB means rounding up, not to nearest.
    EXPECT_EQ(cell(QStringLiteral("map.bmp"), 1), QStringLiteral("2 KB"));
    EXPECT_EQ(cell(QStringLiteral("map.bmp"), 3),
              QFileInfo(file).lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    EXPECT_EQ(cell(QStringLiteral("map.bmp"), 0), QStringLiteral("map.bmp"));
}

} // namespace
} // namespace tembrook
