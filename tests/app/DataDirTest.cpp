// The programs find the yield books beside themselves (build tree) or in
// ../share/tembrook (installed tree).
#include "platform/DataDir.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

void Touch(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    QFile f(QString::fromStdString(file.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(DataDirTest, BuildTreeInstalledTreeAndNeither)
{
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const auto bin = root / "usr" / "bin";
    std::filesystem::create_directories(bin);
    EXPECT_EQ(DataDirBeside(bin), bin); // nothing anywhere: the program's own folder, as before
    Touch(root / "usr" / "share" / "tembrook" / "YieldBookLarch.xlsx");
    EXPECT_EQ(DataDirBeside(bin), root / "usr" / "share" / "tembrook");
    Touch(bin / "YieldBookLarch.xlsx"); // a build tree's books beside the program win
    EXPECT_EQ(DataDirBeside(bin), bin);
}

} // namespace
} // namespace tembrook
