// The plan file: written and read back exactly, and refused whole when damaged or foreign.
#include "plan/Plan.h"

#include "platform/TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

// Exercises the plan file in both directions: SamplePlan builds a filled-in plan, which is written
// to disk and read back, and PlanJson turns the same plan into the text that the parsing tests
// edit. A damaged plan is made by replacing a fragment of that good text, so the edits depend on
// the exact spacing and values PlanJson produces. Changing a value here, such as 42, 150 or 777,
// means changing the matching fragments in RefusesDamagedOrForeignFiles too.
TPlan SamplePlan()
{
    TPlan plan;
    plan.RegionDir = "/data/regions/demo";
    plan.Shichoson = 42;
    plan.ReachKm = 150;
    plan.Kinds = {true, false, true, false, true};
    plan.Chakko = QDate(2027, 4, 1);
    plan.Jushu = 1;
    TMembers members{};
    MemberAt(members[0], 0, 0, 0) = 777;
    MemberAt(members[1], 1, 1, 4) = 12;
    // The largest count allowed goes into the sample so that the round trip also proves the upper
    // bound itself is accepted, not only values below it.
    MemberAt(members[2], 2, 0, 2) = PlanMaxMemberCount;
    plan.Members = members;
    return plan;
}

TEST(PlanFile, RoundTripsExactly)
{
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "site.tembrook";
    // Only the region is set, so this plan shows that the default values of the other fields also
    // survive writing and reading.
    TPlan bare;
    bare.RegionDir = "/r";
    for (const TPlan& plan : {SamplePlan(), bare}) {
        ASSERT_TRUE(WritePlan(file, plan).Ok());
        const auto read = ReadPlan(file);
        ASSERT_TRUE(read.Ok()) << read.Error().toStdString();
        EXPECT_TRUE(read.Value() == plan);
        // Equal plans could still hide a difference in the text, so the plan just read is
        // formatted again and compared with the bytes on disk.
        EXPECT_EQ(PlanJson(read.Value()), ReadFileBytes(file).value()); // byte for byte
    }
    const QByteArray text = PlanJson(SamplePlan());
    EXPECT_TRUE(text.contains("\"format\": \"tembrook-plan\""));
    EXPECT_TRUE(text.contains("\"version\": 1"));
    EXPECT_TRUE(text.contains("\"reach_km\": 150"));
    EXPECT_TRUE(text.contains("\"construction_start\": \"2027-04-01\""));
}

TEST(PlanFile, RelativeRegionIsBesideThePlan)
{
    QByteArray text = PlanJson(SamplePlan());
    text.replace("/data/regions/demo", "../demo");
    const auto plan = ParsePlan(text, "/home/p/plans");
    ASSERT_TRUE(plan.Ok());
    // The plan's folder is joined with the relative region and the dots are resolved:
    // /home/p/plans plus ../demo gives /home/p/demo, not /home/p/plans/../demo.
    EXPECT_EQ(plan.Value().RegionDir, std::filesystem::path("/home/p/demo"));
}

// Damaged, foreign and out-of-range files: each refused with a message saying what is wrong.
TEST(PlanFile, RefusesDamagedOrForeignFiles)
{
    const QByteArray good = PlanJson(SamplePlan());
    // Works on a copy, so good stays intact for the next row. QByteArray::replace changes each
    // occurrence and leaves the text as it was when nothing matches.
    const auto edited = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "JSON"},
        {"cut short", good.left(good.size() / 2), "JSON"},
        {"not an object", "[1, 2]", "オブジェクト"},
        {"foreign JSON", R"({"type": "FeatureCollection", "features": []})", "計画ファイルではありません"},
        {"newer version", edited("\"version\": 1", "\"version\": 2"), "新しい版"},
        {"no region", edited("\"region\": \"/data/regions/demo\"", "\"region\": \"\""), "region"},
        {"municipality 180", edited("\"municipality\": 42", "\"municipality\": 180"), "municipality"},
        {"municipality -1", edited("\"municipality\": 42", "\"municipality\": -1"), "municipality"},
        {"municipality 4.5", edited("\"municipality\": 42", "\"municipality\": 4.5"), "municipality"},
        // Beyond any integer type: refused, not converted (the conversion itself is undefined).
        {"municipality 1e44", edited("\"municipality\": 42", "\"municipality\": 1.44e44"), "municipality"},
        {"species -1e300", edited("\"species\": 1", "\"species\": -1e300"), "species"},
        {"municipality text", edited("\"municipality\": 42", "\"municipality\": \"42\""), "municipality"},
        {"reach 0 km", edited("\"reach_km\": 150", "\"reach_km\": 0"), "reach_km"},
        {"reach 7.5 km", edited("\"reach_km\": 150", "\"reach_km\": 7.5"), "reach_km"},
        {"kind 5", edited("\"kinds\": [\n        0,", "\"kinds\": [\n        5,"), "kinds"},
        {"date 2027-02-30", edited("2027-04-01", "2027-02-30"), "construction_start"},
        {"date 2201-01-01", edited("2027-04-01", "2201-01-01"), "2200-12-31"},
        {"date 1899-12-31", edited("2027-04-01", "1899-12-31"), "1900-01-01"},
        {"species 3", edited("\"species\": 1", "\"species\": 3"), "species"},
        {"negative count", edited("777", "-777"), "コアドライ"},
        {"huge count", edited("777", "1e12"), "コアドライ"},
    };
    for (const auto& c : cases) {
        // An edit whose fragment no longer matches the output of PlanJson would leave a valid
        // plan; stopping here names that cause instead of reporting a wrongly accepted file.
        ASSERT_NE(c.bytes, good) << c.name << ": the edit did not apply";
        const auto plan = ParsePlan(c.bytes, "/");
        ASSERT_FALSE(plan.Ok()) << c.name;
        EXPECT_TRUE(plan.Error().contains(QString::fromUtf8(c.says))) << c.name << ": " << plan.Error().toStdString();
    }
    // A file that cannot be opened comes back as an error naming the file, not as an empty plan.
    const auto missing = ReadPlan("/nonexistent/site.tembrook");
    ASSERT_FALSE(missing.Ok());
    EXPECT_TRUE(missing.Error().contains("site.tembrook"));
}

} // namespace
} // namespace tembrook
