// The user's settings file keeps every key when the disk is full.
#include "WriteFailureSupport.h"

#include "app/CheckedSettings.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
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

// The file keeps numbers, booleans and lists as text: each kind the program or
// Qt may store must pass the read-back check, or no setting would ever be kept.
TEST(CheckedSettings, EveryKindOfValuePassesTheReadBackCheck)
{
    const std::pair<const char*, QVariant> values[] = {
        {"int", 42},
        {"negative", -7},
        {"bool", true},
        {"double", 0.1},
        {"text", QStringLiteral("a, b; \"c\" =d")},
        {"empty-text", QString()},
        {"at-sign", QStringLiteral("@Rect(1 2 3 4)")},
        {"path-with-newline", QStringLiteral("/home/u/region\nB")},
        {"strings", QStringList{QStringLiteral("x"), QStringLiteral("y, z")}},
        {"one-string", QStringList{QStringLiteral("only")}},
        {"no-strings", QStringList{}},
        {"frame", QVariantList{4, 28, 4, 4}},
        {"one-number", QVariantList{5}},
        {"rect", QRect(10, 20, 640, 480)},
        {"size", QSize(3, 4)},
        {"point", QPoint(-5, 6)},
        {"bytes", QByteArray("\x00\x01\xff geometry", 12)},
    };
    QTemporaryDir temp;
    const std::filesystem::path file = std::filesystem::path(temp.path().toStdString()) / "tembrook.conf";
    {
        TCheckedSettings settings(file);
        for (const auto& [key, value] : values) settings.setValue(QLatin1String(key), value);
        const auto saved = settings.Save();
        ASSERT_TRUE(saved) << saved.Error().toStdString();
    }
    TCheckedSettings again(file);
    EXPECT_EQ(again.value("frame").toList().size(), 4);
    EXPECT_EQ(again.value("rect").toRect(), QRect(10, 20, 640, 480));
    EXPECT_EQ(again.value("path-with-newline").toString(), QStringLiteral("/home/u/region\nB"));
}

// Like QSettings, a change reaches the file a moment later without an explicit save.
TEST(CheckedSettings, AChangeIsSavedFromTheEventLoop)
{
    QTemporaryDir temp;
    const std::filesystem::path file = std::filesystem::path(temp.path().toStdString()) / "tembrook.conf";
    TCheckedSettings settings(file);
    settings.setValue(QStringLiteral("Windows/Main"), QRect(1, 2, 300, 200));
    QCoreApplication::sendPostedEvents(&settings);
    const auto bytes = ReadFileBytes(file);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains("@Rect(1 2 300 200)")) << bytes->toStdString();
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
