// Runs tembrook-make-region twice (plain and --full-matrix) into a temporary
// folder and checks the region it writes: same bytes every time, every file in
// the layout the loaders read, a raster whose municipalities can all be found,
// and road distances that behave like distances.
#include "model/RegionLoaders.h"
#include "platform/Message.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QDateTime>
#include <QLockFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

using namespace tembrook;

namespace {

constexpr int WindowLeft = 40, WindowRight = 1760, WindowBottom = 160, WindowTop = 1640;

// ctest runs every test in a process of its own, so the generated regions
// are kept in the build tree and made again only when the generator changes
// (a lock keeps parallel test processes from generating at the same time).
class RegionGenerator : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QDir().mkpath(Root());
        QLockFile lock(Root() + QStringLiteral("/.lock"));
        lock.setStaleLockTime(10 * 60 * 1000); // a busy machine can take minutes
        ASSERT_TRUE(lock.tryLock(15 * 60 * 1000));
        const QFileInfo generator(QStringLiteral(TEMBROOK_MAKE_REGION));
        const QByteArray stamp = QString::asprintf("%lld %lld", static_cast<long long>(generator.size()),
                                                   static_cast<long long>(generator.lastModified().toMSecsSinceEpoch())).toLatin1();
        QFile stampFile(Root() + QStringLiteral("/.stamp"));
        if (stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp) return;
        stampFile.close();
        stampFile.remove();
        QDir(Plain()).removeRecursively();
        QDir(Full()).removeRecursively();
        Run({Plain()});
        Run({Full(), QStringLiteral("--full-matrix")});
        if (!::testing::Test::HasFailure() && stampFile.open(QIODevice::WriteOnly)) stampFile.write(stamp);
    }

    static void Run(const QStringList& args)
    {
        QProcess process;
        process.start(QStringLiteral(TEMBROOK_MAKE_REGION), args);
        ASSERT_TRUE(process.waitForFinished(300000));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(process.readAllStandardError(), QByteArray()); // no message at all
    }
    static QString Root() { return QStringLiteral(TEMBROOK_REGION_TEST_DIR); }
    static QString Plain() { return Root() + QStringLiteral("/plain"); }
    static QString Full() { return Root() + QStringLiteral("/full"); }

    static std::unique_ptr<TRegion> Load(const QString& where, QStringList* messages)
    {
        auto region = std::make_unique<TRegion>();
        region->Dir = where.toStdString();
        TStatusPanels status;
        TMessageRecorder recorder;
        LoadRegionFiles(*region, status);
        *messages = recorder.Messages();
        return region;
    }

};

std::map<QString, QByteArray> Hashes(const QString& root)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) { out[name + QLatin1Char('/')] = {}; continue; }
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

QStringList Lines(const QString& file)
{
    auto lines = ReadTextLines(file.toStdString());
    return lines ? *lines : QStringList();
}

std::uint32_t U32(const QByteArray& b, int at)
{
    std::uint32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// Width and height from a JPEG's baseline frame header; (0, 0) when there is none.
std::pair<int, int> JpegSize(const QByteArray& b)
{
    for (qsizetype i = 2; i + 9 < b.size(); ++i)
        if (static_cast<unsigned char>(b[i]) == 0xFF && static_cast<unsigned char>(b[i + 1]) == 0xC0)
            return {(static_cast<unsigned char>(b[i + 7]) << 8) | static_cast<unsigned char>(b[i + 8]),
                    (static_cast<unsigned char>(b[i + 5]) << 8) | static_cast<unsigned char>(b[i + 6])};
    return {0, 0};
}

// Mean position of each municipality's first-class pixels in the window (the
// centre the map uses).
std::vector<std::pair<double, double>> Centres(const QByteArray& bmp)
{
    std::vector<double> sx(180, 0), sy(180, 0), n(180, 0);
    for (int j = WindowBottom; j <= WindowTop; ++j)
        for (int i = WindowLeft; i <= WindowRight; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(bmp.constData()) + 70 + (static_cast<std::size_t>(j) * 1800 + i) * 4;
            if (p[0] && p[3] >= 192) { sx[p[0]] += i; sy[p[0]] += j; ++n[p[0]]; }
        }
    std::vector<std::pair<double, double>> out(180);
    for (int m = 1; m <= 179; ++m) out[m] = {sx[m] / std::max(1.0, n[m]), sy[m] / std::max(1.0, n[m])};
    return out;
}

} // namespace

TEST_F(RegionGenerator, WritesTheSameBytesEveryTime)
{
    // The second run differs only in carrying the upper triangle of the distances.
    const auto plain = Hashes(Plain()), full = Hashes(Full());
    ASSERT_EQ(plain.size(), full.size());
    for (const auto& [name, hash] : plain) {
        ASSERT_TRUE(full.count(name)) << name.toStdString();
        if (name != QLatin1String("KukanKyori.csv")) EXPECT_EQ(hash, full.at(name)) << name.toStdString();
    }
    const QStringList lower = Lines(Plain() + QStringLiteral("/KukanKyori.csv")), whole = Lines(Full() + QStringLiteral("/KukanKyori.csv"));
    ASSERT_EQ(lower.size(), whole.size());
    for (qsizetype i = 2; i < lower.size(); ++i) EXPECT_TRUE(whole[i].startsWith(lower[i] + QLatin1Char(','))
                                                             || (i == lower.size() - 1 && whole[i] == lower[i])) << i;
}

TEST_F(RegionGenerator, WritesEveryFileWithEmptyWorkingFolders)
{
    const QDir d(Plain());
    for (const char* name : {"ShichosonName.csv", "ShichosonCode.csv", "ShichosonData.csv", "KukanKyori.csv", "Noki.txt", "Kojo.csv",
                             "Catalog.csv", "Kidori.txt", "ZelmoraNo.bmp"})
        EXPECT_TRUE(d.exists(QString::fromLatin1(name))) << name;
    for (const char* folder : {"Maps", "Logs", "Members"}) {
        EXPECT_TRUE(QFileInfo(d.filePath(QString::fromLatin1(folder))).isDir()) << folder;
        EXPECT_TRUE(QDir(d.filePath(QString::fromLatin1(folder))).isEmpty()) << folder;
    }
    // CSV text is Shift-JIS with CR LF: the name file holds kanji, no UTF-8 and no bare LF.
    const QByteArray names = *ReadFileBytes(d.filePath(QStringLiteral("ShichosonName.csv")).toStdString());
    EXPECT_EQ(names.count("\r\n"), names.count('\n'));
    EXPECT_TRUE(DecodeText(names).contains(QStringLiteral("市")));
    EXPECT_FALSE(names.contains(QStringLiteral("市").toUtf8()));
}

TEST_F(RegionGenerator, RasterHasTheFileLayoutAndFindableMunicipalities)
{
    const QByteArray bmp = *ReadFileBytes((Plain() + QStringLiteral("/ZelmoraNo.bmp")).toStdString());
    ASSERT_EQ(bmp.size(), 70 + 1800 * 1800 * 4);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(bmp, 2), 70u + 1800u * 1800u * 4u);
    EXPECT_EQ(U32(bmp, 10), 70u);  // pixels start at byte 70
    EXPECT_EQ(U32(bmp, 14), 56u);  // info header size
    EXPECT_EQ(U32(bmp, 18), 1800u);
    EXPECT_EQ(U32(bmp, 22), 1800u); // positive height: bottom row first
    EXPECT_EQ(bmp[28], 32);

    std::vector<int> first(180, 0), second(180, 0);
    int outside = 0;
    for (int j = 0; j < 1800; ++j)
        for (int i = 0; i < 1800; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(bmp.constData()) + 70 + (static_cast<std::size_t>(j) * 1800 + i) * 4;
            const int m = p[0];
            ASSERT_LE(m, 179);
            const bool window = i >= WindowLeft && i <= WindowRight && j >= WindowBottom && j <= WindowTop;
            if (m == 0) continue;
            if (!window) {
                ++outside;
            } else {
                ++(p[3] >= 192 ? first : second)[m];
            }
        }
    for (int m = 1; m <= 179; ++m) EXPECT_GT(first[m], 0) << "municipality " << m << " has no first-class pixel in the window";
    EXPECT_EQ(outside, 0);
    int withLakes = 0;
    for (int m = 1; m <= 179; ++m) withLakes += second[m] > 0;
    EXPECT_GT(withLakes, 3);
}

// Roads, rivers and borders drawn across a municipality keep its number, so a
// click on them selects it; only the sea and the outside carry 0.
TEST_F(RegionGenerator, FeaturesOnLandKeepTheMunicipalityNumber)
{
    const QByteArray bmp = *ReadFileBytes((Plain() + QStringLiteral("/ZelmoraNo.bmp")).toStdString());
    ASSERT_EQ(bmp.size(), 70 + 1800 * 1800 * 4);
    const auto* pixels = reinterpret_cast<const unsigned char*>(bmp.constData()) + 70;
    const auto at = [pixels](int i, int j) { return pixels + (static_cast<std::size_t>(j) * 1800 + i) * 4; };
    const struct {
        const char* name;
        unsigned char red, green, blue;
    } kinds[] = {{"road", 210, 0, 0}, {"river", 0, 0, 255}, {"border", 0, 150, 0}};
    for (const auto& kind : kinds) {
        int onLand = 0, numberless = 0;
        for (int j = 1; j < 1799; ++j)
            for (int i = 1; i < 1799; ++i) {
                const unsigned char* p = at(i, j);
                if (p[3] != kind.red || p[2] != kind.green || p[1] != kind.blue) continue;
                // Land on both sides: the pixel lies inside the municipalities it crosses.
                const bool across = (at(i - 1, j)[0] && at(i + 1, j)[0]) || (at(i, j - 1)[0] && at(i, j + 1)[0]);
                if (!across) continue;
                ++onLand;
                numberless += p[0] == 0;
            }
        EXPECT_GT(onLand, 1000) << kind.name;
        EXPECT_EQ(numberless, 0) << kind.name << " pixels on land without a municipality number";
    }
}

TEST_F(RegionGenerator, LoadsWithoutAnyMessage)
{
    QStringList messages;
    auto region = Load(Plain(), &messages);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(region->RestrictedMode);

    std::set<QString> names;
    int stands = 0, withoutStands = 0;
    for (int m = 1; m <= MunicipalityCount; ++m) {
        const TShichoson& s = region->ShichosonData[m];
        names.insert(s.Name);
        EXPECT_TRUE(s.Name.endsWith(QStringLiteral("市")) || s.Name.endsWith(QStringLiteral("町")) || s.Name.endsWith(QStringLiteral("村")));
        EXPECT_GE(s.ShinkokyokuNo, 1);
        EXPECT_GT(s.GenbokuNoki[1], s.GenbokuNoki[7]); // winter deliveries take longer
        stands += s.HanNum;
        withoutStands += s.HanNum == 0;
    }
    EXPECT_EQ(names.size(), 179u);
    EXPECT_GE(stands, 80000);
    EXPECT_LE(stands, 120000);
    EXPECT_GT(withoutStands, 0);

    const QStringList words = {"構造材", "羽柄材", "ラミナ", "梱包材", "プレカット", "面材", "内装材", "外装材", "造作材", "床材", "羽目板"};
    std::map<QString, int> kindsOfName;
    std::set<QString> used;
    for (int k = 0; k < KindCount; ++k) {
        const TKojoList& list = region->Kojo[static_cast<std::size_t>(k)];
        EXPECT_GT(list.Num, 0);
        for (int i = 1; i <= list.Num; ++i) {
            ++kindsOfName[list.Spec[i].Name];
            for (const QString& w : list.Spec[i].SeihinShubetsu)
                if (!w.isEmpty()) { EXPECT_TRUE(words.contains(w)) << w.toStdString(); used.insert(w); }
        }
    }
    EXPECT_EQ(used.size(), 11u);
    EXPECT_TRUE(std::any_of(kindsOfName.begin(), kindsOfName.end(), [](const auto& e) { return e.second == 2; }));

    // Every catalogue belongs to a listed business and has its picture.
    int catalogues = 0;
    for (const TCatalogEntry& e : region->Catalog) {
        if (e.Name.isEmpty()) continue;
        ++catalogues;
        EXPECT_TRUE(kindsOfName.count(e.Name)) << e.Name.toStdString();
        const auto jpeg = ReadFileBytes((Plain() + QStringLiteral("/catalogs/") + QString::asprintf("%.4d.JPG", e.No)).toStdString());
        ASSERT_TRUE(jpeg.has_value()) << e.No;
        EXPECT_EQ(JpegSize(*jpeg), std::make_pair(750, 525));
    }
    EXPECT_GE(catalogues, 40);
}

TEST_F(RegionGenerator, DistancesAreSymmetricRoadDistances)
{
    QStringList messages;
    auto lower = Load(Plain(), &messages);
    auto full = Load(Full(), &messages);
    for (int a = 1; a <= MunicipalityCount; ++a)
        for (int b = 1; b <= MunicipalityCount; ++b) ASSERT_EQ(lower->Kukankyori[a][b], full->Kukankyori[a][b]);

    // The full file itself is symmetric, "-" on the diagonal.
    const QStringList rows = Lines(Full() + QStringLiteral("/KukanKyori.csv"));
    ASSERT_EQ(rows.size(), 181);
    std::vector<QStringList> cells;
    for (int i = 1; i <= 179; ++i) cells.push_back(SplitCsv(rows[i + 1]));
    for (int i = 1; i <= 179; ++i) {
        ASSERT_EQ(cells[i - 1].size(), 181);
        EXPECT_EQ(cells[i - 1][i + 1], QStringLiteral("-"));
        for (int j = 1; j < i; ++j) EXPECT_EQ(cells[i - 1][j + 1], cells[j - 1][i + 1]) << i << "," << j;
    }

    // "-" only between the road network and islands without a road link:
    // reachability is an equivalence whose largest class holds nearly all.
    const auto& d = lower->Kukankyori;
    std::vector<int> group(180, 0);
    int groups = 0;
    for (int a = 1; a <= 179; ++a) {
        if (group[a]) continue;
        group[a] = ++groups;
        for (int b = a + 1; b <= 179; ++b)
            if (d[a][b] != NoRoadDistance) group[b] = groups;
    }
    std::map<int, int> sizes;
    for (int a = 1; a <= 179; ++a) {
        ++sizes[group[a]];
        for (int b = 1; b <= 179; ++b) EXPECT_EQ(d[a][b] != NoRoadDistance, group[a] == group[b]) << a << "," << b;
    }
    EXPECT_GE(groups, 2);
    EXPECT_LE(groups, 3);
    EXPECT_GE(sizes[group[1]] + sizes[group[179]], 170);

    // Roads are never shorter than the straight line between the centres
    // (0.3179 km a pixel; a few km of slack for where the roads meet).
    const auto centre = Centres(*ReadFileBytes((Plain() + QStringLiteral("/ZelmoraNo.bmp")).toStdString()));
    double longest = 0;
    for (int a = 1; a <= 179; ++a)
        for (int b = a + 1; b <= 179; ++b) {
            if (group[a] != group[b]) continue;
            const double line = std::hypot(centre[a].first - centre[b].first, centre[a].second - centre[b].second) * 0.3179;
            EXPECT_GE(d[a][b], line - 3.0) << a << "," << b;
            EXPECT_LE(d[a][b], line * 2.5 + 15) << a << "," << b; // no absurd detours either
            longest = std::max(longest, d[a][b]);
        }
    EXPECT_GT(longest, 300); // a region several hundred km across: all three reach classes matter

    // Shortest paths: no detour is shorter than the direct road (one decimal each).
    for (int a = 1; a <= 179; ++a)
        for (int b = 1; b <= 179; ++b)
            for (int c = 1; c <= 179; c += 7)
                if (group[a] == group[b] && group[b] == group[c]) ASSERT_LE(d[a][b], d[a][c] + d[c][b] + 0.15) << a << "," << b << " via " << c;
}
