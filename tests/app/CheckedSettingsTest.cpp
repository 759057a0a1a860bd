// The user's settings file keeps every key when the disk is full.
#include "WriteFailureSupport.h"

#include "app/CheckedSettings.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QRect>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

void WriteManyKeys(QSettings& settings, const QString& prefix)
{
    for (int i = 0; i < 200; ++i) settings.setValue(QStringLiteral("windows/%1%2").arg(prefix).arg(i), QRect(i, i, 640, 480));
}

TEST(CheckedSettings, SavesAndReadsBackThroughTheCheckedPath)
{
    QTemporaryDir temp;
    const std::filesystem::path file = std::filesystem::path(temp.path().toStdString()) / "Tembrook" / "tembrook.conf";
    {
        TCheckedSettings settings(file);
        WriteManyKeys(settings, QStringLiteral("a"));
        ASSERT_TRUE(settings.Save());
    }
    TCheckedSettings again(file);
    EXPECT_EQ(again.value(QStringLiteral("windows/a199")).toRect(), QRect(199, 199, 640, 480));
    EXPECT_EQ(again.allKeys().size(), 200);
}

// Both places a save can meet a full disk: the real file's folder, and the
// temporary folder of the working copy (where a short copy must not pass).
TEST(CheckedSettings, AFullDiskKeepsTheOldFileByteForByte)
{
    for (const bool fullTemp : {false, true}) {
        testing::TFullFileSystem fs;
        if (!fs.Mounted()) GTEST_SKIP() << fs.WhyNot();
        QTemporaryDir home;
        const std::filesystem::path file =
            (fullTemp ? std::filesystem::path(home.path().toStdString()) : fs.Dir()) / "tembrook.conf";
        {
            TCheckedSettings settings(file);
            WriteManyKeys(settings, QStringLiteral("old"));
            ASSERT_TRUE(settings.Save());
        }
        const auto old = ReadFileBytes(file);
        const QByteArray savedTemp = qgetenv("TMPDIR");
        if (fullTemp) qputenv("TMPDIR", QByteArray::fromStdString(fs.Dir().string()));
        fs.Fill();
        {
            TCheckedSettings settings(file);
            WriteManyKeys(settings, QStringLiteral("new"));
            const auto saved = settings.Save();
            EXPECT_FALSE(saved) << (fullTemp ? "full temporary folder" : "full settings folder");
        }
        if (fullTemp) qputenv("TMPDIR", savedTemp);
        EXPECT_EQ(ReadFileBytes(file), old) << (fullTemp ? "full temporary folder" : "full settings folder");
    }
}

} // namespace
} // namespace tembrook
