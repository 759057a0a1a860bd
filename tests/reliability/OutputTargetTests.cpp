// What the checked write path does with an output name that is not a plain
// file: a named pipe is written into, a symbolic link's target is replaced and
// the link kept, a folder or socket is refused; and when two spellings name one file.
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tembrook {
namespace {

namespace fs = std::filesystem;

// Gives WriteFileAtomically output names that are pipes, folders, sockets and symbolic links, and
// checks both the result and what stands at the name afterwards. Each test works in its own
// temporary folder, where it creates the special file first and then writes to it. The last test
// writes little and instead asks SameOutputFile whether two spellings lead to one file, including
// when that file does not exist yet.
class OutputTarget : public ::testing::Test {
protected:
    QTemporaryDir temp;
    // Initialised from temp, so it must stay declared after it.
    fs::path dir = temp.path().toStdString();
};

TEST_F(OutputTarget, NamedPipeIsWrittenIntoAndStaysAPipe)
{
    const fs::path pipe = dir / "out.pdf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reader a script would have on the other end.
    auto received = std::async(std::launch::async, [&] {
        QByteArray bytes;
        // Opening a pipe for reading waits until a writer opens the other end, and the same holds
        // the other way round; the reader therefore needs its own thread, started before the
        // write.
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
        ::close(fd);
        return bytes;
    });
    const QByteArray bytes(200000, 'p'); // more than a pipe holds at once
    const auto written = WriteFileAtomically(pipe, bytes);
    EXPECT_TRUE(written.Ok()) << written.Error().toStdString();
    // The reader's loop ends only when read returns 0, once the writer has closed the pipe, so
    // get() would hang if the write path left it open.
    EXPECT_EQ(received.get(), bytes);
    // symlink_status looks at the name itself, so a regular file renamed over the pipe would be
    // noticed.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file beside it";
}

TEST_F(OutputTarget, FolderAndSocketAreRefusedWithTheirKind)
{
    const fs::path folder = dir / "out.gpkg";
    fs::create_directory(folder);
    const fs::path socket = dir / "out.sock";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field, which was zeroed above, so the path stays
    // terminated. The bind that follows is what creates the socket file.
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const auto& [path, kind] : {std::pair{folder, "フォルダです"}, std::pair{socket, "ソケットです"}}) {
        const auto written = WriteFileAtomically(path, "bytes");
        ASSERT_FALSE(written.Ok()) << path;
        EXPECT_TRUE(written.Error().contains(QString::fromStdString(path.string()))) << written.Error().toStdString();
        EXPECT_TRUE(written.Error().contains(QString::fromUtf8(kind))) << written.Error().toStdString();
    }
    ::close(fd);
    // A refusal must also leave things alone: the folder and the socket are still there and still
    // of their kind.
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_socket(fs::symlink_status(socket)));
}

// Editors write through a link into its target; so does every output here.
TEST_F(OutputTarget, SymbolicLinksKeepTheirPlaceAndTheTargetGetsTheBytes)
{
    // Two LinkText values are special: an empty one makes the link hold the absolute path of the
    // target, and "hop" builds a second link in between, out.geojson to hop to the data file.
    const struct {
        const char* Name;
        const char* LinkText; // what the link holds, relative to dir/links
        const char* Target;   // the file that must receive the bytes, relative to dir
        bool TargetExists;
    } cases[] = {
        {"relative", "../data/map.geojson", "data/map.geojson", true},
        {"absolute", "", "data/map.geojson", true},
        {"dangling: the target is made", "../data/new.geojson", "data/new.geojson", false},
        {"chain of two links", "hop", "data/map.geojson", true},
    };
    for (const auto& c : cases) {
        // Both folders are rebuilt for each case, so the dangling case really starts without its
        // target and no link is left over from the case before.
        fs::remove_all(dir / "data");
        fs::remove_all(dir / "links");
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "links");
        if (c.TargetExists) ASSERT_TRUE(WriteFileAtomically(dir / c.Target, "old"));
        const fs::path link = dir / "links" / "out.geojson";
        if (std::string(c.LinkText) == "hop") {
            fs::create_symlink("../data/map.geojson", dir / "links" / "hop");
            fs::create_symlink("hop", link);
        } else {
            fs::create_symlink(*c.LinkText ? fs::path(c.LinkText) : dir / c.Target, link);
        }
        const auto written = WriteFileAtomically(link, "new bytes");
        ASSERT_TRUE(written.Ok()) << c.Name << ": " << written.Error().toStdString();
        EXPECT_TRUE(fs::is_symlink(link)) << c.Name;
        EXPECT_EQ(ReadFileBytes(dir / c.Target), QByteArray("new bytes")) << c.Name;
        // Relative links are resolved from the folder of the link, which leaves dots in the path:
        // links/../data/map.geojson must be normalised before it can equal data/map.geojson.
        EXPECT_EQ(FollowLinks(link).lexically_normal(), (dir / c.Target).lexically_normal()) << c.Name;
    }
}

TEST_F(OutputTarget, SpellingsOfOneFileAreTheSameOutput)
{
    fs::create_directories(dir / "sub");
    fs::create_symlink("sub", dir / "alias");
    // Dangles whenever same.x is absent, so the link.x row without the file shows that links are
    // followed even to a target still to be made.
    fs::create_symlink("same.x", dir / "link.x");
    const fs::path cwd = fs::current_path();
    // The bare names in the table are resolved against the working folder. It belongs to the whole
    // process, so the old one is put back at the end for the tests that follow.
    fs::current_path(dir);
    const struct {
        const char* A;
        const char* B;
        bool Same;
        bool Exists; // whether same.x is there before the comparison
    } cases[] = {
        {"same.x", "./same.x", true, false},
        {"same.x", "sub/../same.x", true, false},
        {"same.x", "ABSOLUTE", true, false},
        {"same.x", "link.x", true, false},
        {"sub/a.x", "alias/a.x", true, false},
        {"same.x", "./same.x", true, true},
        {"same.x", "link.x", true, true},
        {"same.x", "other.x", false, false},
        {"same.x", "sub/same.x", false, false},
        {"same.x", "same.X", false, false},
    };
    for (const auto& c : cases) {
        std::error_code ec;
        fs::remove(dir / "same.x", ec);
        if (c.Exists) ASSERT_TRUE(WriteFileAtomically(dir / "same.x", "x"));
        const fs::path b = std::string(c.B) == "ABSOLUTE" ? dir / "same.x" : fs::path(c.B);
        EXPECT_EQ(SameOutputFile(c.A, b), c.Same) << c.A << " / " << b << (c.Exists ? " (existing)" : "");
        // Asked again with the arguments swapped, since the answer must not depend on which output
        // is named first.
        EXPECT_EQ(SameOutputFile(b, c.A), c.Same) << b << " / " << c.A;
    }
    fs::current_path(cwd);
}

} // namespace
} // namespace tembrook
