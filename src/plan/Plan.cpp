/*
 * Turns a plan into JSON and back, and refuses a file with a message when a value in it does not
 * hold. ReadPlan loads the bytes and hands them to ParsePlan with the file's folder as the base
 * for relative paths; WritePlan passes the output of PlanJson to WriteFileAtomically.
 * CheckPlanFitsRegion is a separate step for the caller, as ParsePlan knows only the general limit
 * on municipality numbers. Writer and reader share FormatName, ReachKm and the walk of
 * ForEachMemberSize, so a change to one of these touches both directions.
 */
#include "plan/Plan.h"

#include "chart/Kotei.h"
#include "plan/PlanLayers.h"

#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tembrook {

namespace {
const QString FormatName = QStringLiteral("tembrook-plan");
// The position is the plan's KenikiIndex and the value is what the file holds: index 1 is written
// as 100, and 100 reads back as 1.
constexpr std::array<int, 3> ReachKm{50, 100, 150};

// The list is flat and has no labels. A count is known only by its position, so ParsePlan has to
// walk the sizes with the same ForEachMemberSize.
QJsonArray MemberArray(const TMemberSizes& sizes)
{
    QJsonArray out;
    ForEachMemberSize([&](int j, int k, int l) { out.append(MemberAt(sizes, j, k, l)); });
    return out;
}

// An integer JSON value within first..last (JSON numbers are doubles: 3.5 or 1e20 are no integers).
std::optional<int> IntegerIn(const QJsonValue& value, int first, int last)
{
    // A missing key gives an undefined value, which is not a double, so callers need no separate
    // check for absence.
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    // The range first: converting a double beyond long long (1e44) is undefined.
    if (!(d >= first && d <= last) || d != std::floor(d)) return std::nullopt;
    return static_cast<int>(d);
}

TFailure Bad(const QString& what) { return Failure(QStringLiteral("計画ファイルが正しくありません: %1").arg(what)); }
} // namespace

QByteArray PlanJson(const TPlan& plan)
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), FormatName);
    o.insert(QStringLiteral("version"), PlanVersion);
    o.insert(QStringLiteral("region"), QString::fromStdString(plan.RegionDir.string()));
    o.insert(QStringLiteral("municipality"), plan.Shichoson);
    // KenikiIndex must be 0 to 2 here, as it indexes the array directly.
    o.insert(QStringLiteral("reach_km"), ReachKm[static_cast<std::size_t>(plan.KenikiIndex)]);
    // The file lists the numbers of the kinds that are on: true, false, true, false, false becomes
    // [0, 2].
    QJsonArray kinds;
    for (int k = 0; k < KindCount; ++k)
        if (plan.Kinds[static_cast<std::size_t>(k)]) kinds.append(k);
    o.insert(QStringLiteral("kinds"), kinds);
    o.insert(QStringLiteral("construction_start"),
             plan.Chakko.isValid() ? QJsonValue(plan.Chakko.toString(Qt::ISODate)) : QJsonValue());
    o.insert(QStringLiteral("species"), plan.Jushu);
    if (plan.Members) {
        QJsonArray species;
        for (const TMemberSizes& sizes : *plan.Members) species.append(MemberArray(sizes));
        o.insert(QStringLiteral("members"), species);
    } else {
        o.insert(QStringLiteral("members"), QJsonValue());
    }
    // Left out without layers: the file stays as plans without them were written.
    if (!plan.Layers.empty()) o.insert(QStringLiteral("layers"), PlanLayersJson(plan.Layers));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

TResult<TPlan> ParsePlan(const QByteArray& bytes, const std::filesystem::path& base)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return Bad(QStringLiteral("JSON として読めません (%1 文字目: %2)").arg(error.offset).arg(error.errorString()));
    if (!doc.isObject()) return Bad(QStringLiteral("JSON オブジェクトではありません"));
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("format")).toString() != FormatName)
        return Failure(QStringLiteral("Tembrook の計画ファイルではありません (\"format\" が \"%1\" ではありません).").arg(FormatName));
    const auto version = IntegerIn(o.value(QStringLiteral("version")), 1, 1'000'000);
    if (!version) return Bad(QStringLiteral("\"version\" がありません"));
    // Tested before the remaining fields, so a plan of a newer version is reported as newer and
    // not as broken.
    if (*version > PlanVersion)
        return Failure(QStringLiteral("この計画ファイルは新しい版 (%1) のものです. このプログラムが読めるのは版 %2 までです.")
                           .arg(*version)
                           .arg(PlanVersion));

    TPlan plan;
    const QJsonValue region = o.value(QStringLiteral("region"));
    if (!region.isString() || region.toString().isEmpty()) return Bad(QStringLiteral("\"region\" (地域のフォルダ) がありません"));
    std::filesystem::path dir = region.toString().toStdString();
    // With base /plans, "../north" becomes /north; an absolute folder is kept as written.
    plan.RegionDir = dir.is_absolute() ? dir : (base / dir).lexically_normal();

    const auto no = IntegerIn(o.value(QStringLiteral("municipality")), 0, MunicipalityCount);
    if (!no) return Bad(QStringLiteral("\"municipality\" は 0 から %1 までの整数です").arg(MunicipalityCount));
    plan.Shichoson = *no;

    const auto km = IntegerIn(o.value(QStringLiteral("reach_km")), 0, 1000);
    // The look-up decides what is accepted, not the range above: 100 gives index 1, while 75 is
    // within the range but refused.
    const auto reach = km ? std::find(ReachKm.begin(), ReachKm.end(), *km) : ReachKm.end();
    if (reach == ReachKm.end()) return Bad(QStringLiteral("\"reach_km\" は 50, 100, 150 のどれかです"));
    plan.KenikiIndex = static_cast<int>(reach - ReachKm.begin());

    const QJsonValue kinds = o.value(QStringLiteral("kinds"));
    if (!kinds.isArray()) return Bad(QStringLiteral("\"kinds\" (事業体の種類) がありません"));
    // TPlan starts with every kind on, so without this the kinds the file leaves out would stay
    // on. An empty list turns them all off, and a repeated number changes nothing.
    plan.Kinds.fill(false);
    for (const QJsonValue& v : kinds.toArray()) {
        const auto kind = IntegerIn(v, 0, KindCount - 1);
        if (!kind) return Bad(QStringLiteral("\"kinds\" は 0 から %1 までの整数です").arg(KindCount - 1));
        plan.Kinds[static_cast<std::size_t>(*kind)] = true;
    }

    const QJsonValue start = o.value(QStringLiteral("construction_start"));
    // Null, which PlanJson writes when no date is chosen, and a missing key both leave Chakko
    // invalid.
    if (!start.isNull() && !start.isUndefined()) {
        plan.Chakko = start.isString() ? QDate::fromString(start.toString(), Qt::ISODate) : QDate();
        // The length test refuses a date with more text after it, such as 2024-05-01T00:00, which
        // Qt's ISO date parser can accept.
        if (!plan.Chakko.isValid() || start.toString().size() != 10)
            return Bad(QStringLiteral("\"construction_start\" は YYYY-MM-DD の日付です"));
        // The range every typed or given start keeps, so a plan cannot carry one the chart refuses.
        if (!IsChakkoDateInRange(plan.Chakko))
            return Bad(QStringLiteral("\"construction_start\" は %1 から %2 までの日付です")
                           .arg(FirstChakkoDate().toString(Qt::ISODate), LastChakkoDate().toString(Qt::ISODate)));
    }

    const auto species = IntegerIn(o.value(QStringLiteral("species")), 0, SpeciesCount - 1);
    if (!species) return Bad(QStringLiteral("\"species\" は 0 から %1 までの整数です").arg(SpeciesCount - 1));
    plan.Jushu = *species;

    const QJsonValue members = o.value(QStringLiteral("members"));
    // Null or a missing key leaves Members without a value, which is not the same as a table of
    // zeros.
    if (!members.isNull() && !members.isUndefined()) {
        const QJsonArray bySpecies = members.toArray();
        constexpr int sizes = MemberKindCount * MemberWidthCount * MemberDepthCount;
        if (!members.isArray() || bySpecies.size() != SpeciesCount)
            return Bad(QStringLiteral("\"members\" は樹種ごとの %1 個の配列です").arg(SpeciesCount));
        TMembers counts{};
        for (int s = 0; s < SpeciesCount; ++s) {
            const QJsonArray row = bySpecies[s].toArray();
            if (!bySpecies[s].isArray() || row.size() != sizes)
                return Bad(QStringLiteral("\"members\" の各樹種は %1 個の必要量です").arg(sizes));
            int i = 0;
            QString bad;
            // The callback cannot return from ParsePlan, so the first bad size is remembered and
            // the walk goes on. The index i also advances past a bad count, which keeps each later
            // count with its own size.
            ForEachMemberSize([&](int j, int k, int l) {
                const auto count = IntegerIn(row[i++], 0, PlanMaxMemberCount);
                if (!count && bad.isEmpty()) bad = MemberSizeName(j, k, l);
                if (count) MemberAt(counts[static_cast<std::size_t>(s)], j, k, l) = *count;
            });
            if (!bad.isEmpty()) return Bad(QStringLiteral("%1 の必要量は 0 以上の整数です").arg(bad));
        }
        plan.Members = counts;
    }
    auto layers = PlanLayersOf(o.value(QStringLiteral("layers")), base);
    // The error from PlanLayersOf already starts with the text that Bad would add, so it is passed
    // on as it is.
    if (!layers) return Failure(layers.Error());
    plan.Layers = std::move(layers.Value());
    return plan;
}

TResult<TPlan> ReadPlan(const std::filesystem::path& file)
{
    const auto bytes = ReadDataFile(file);
    if (!bytes)
        return Failure(QStringLiteral("計画ファイル \"%1\" を読めません: %2").arg(QString::fromStdString(file.string()), bytes.Error()));
    auto plan = ParsePlan(bytes.Value(), file.parent_path());
    if (!plan) return Failure(QStringLiteral("%1\n(%2)").arg(plan.Error(), QString::fromStdString(file.string())));
    return plan;
}

TResult<> CheckPlanFitsRegion(const TPlan& plan, int municipalities, const std::filesystem::path& file)
{
    // With 120 municipalities, 120 passes and 121 is refused. A plan with no municipality chosen
    // holds 0 and passes too.
    if (plan.Shichoson <= municipalities) return {};
    return Failure(QStringLiteral("計画ファイル \"%1\" の市町村番号 %2 は地域 \"%3\" にありません (この地域の市町村は 1 から %4 まで).")
                       .arg(QString::fromStdString(file.string()))
                       .arg(plan.Shichoson)
                       .arg(QString::fromStdString(plan.RegionDir.string()))
                       .arg(municipalities));
}

TResult<> WritePlan(const std::filesystem::path& file, const TPlan& plan)
{
    return WriteFileAtomically(file, PlanJson(plan));
}

} // namespace tembrook
