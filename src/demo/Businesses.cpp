/*
 * Invents timber businesses and the catalogues some of them publish, and writes both lists as CSV
 * text. The businesses are drawn kind by kind, given their details, extended by copies of some
 * sawmills and sorted; the catalogues are then drawn from the finished list. A catalogue refers to
 * its publisher by index, so the list must keep its order between MakeCatalogues and CatalogText.
 * Both makers draw from generators built on the plan's seed, so an added, dropped or moved draw
 * changes what is drawn after it.
 */
#include "Businesses.h"

#include "Random.h"
#include "model/RegionFileWrite.h"

#include <algorithm>
#include <cmath>

namespace tembrook::region {

const char16_t* const ProductKindWords[11] = {u"構造材", u"羽柄材", u"ラミナ", u"梱包材", u"プレカット", u"面材",
                                              u"内装材", u"外装材", u"造作材", u"床材", u"羽目板"};

namespace {

QString Word(int i) { return QString::fromUtf16(ProductKindWords[i]); }
// Positions in ProductKindWords, from Kozo = 0 to Hamei = 10. Word() and the weights in
// ProductKinds index by them, so both orders must change together.
enum { Kozo, Hagara, Lamina, Konpo, Precut, Menzai, Naiso, Gaiso, Zosaku, Yuka, Hamei };

// Indexed by TKind. These add up to 269 businesses, and the 11 copied sawmills bring the list to
// 280.
const int KindCounts[5] = {118, 9, 16, 30, 96}; // precut gets 8 and glulam 3 more from sawmills below
constexpr int SawmillsAlsoPrecut = 8;
constexpr int SawmillsAlsoGlulam = 3;

QString CompanyName(TRandom& rng, int kind, const QString& stem)
{
    // Every row fills all six places, so that one draw from 0 to 5 serves each kind. A pattern
    // written twice in a row comes up twice as often.
    static const char16_t* const patterns[5][6] = {
        {u"%1木材(株)", u"(株)%1木材", u"%1林産(株)", u"%1製材所", u"(有)%1製材", u"%1木材工業(株)"},
        {u"%1合板(株)", u"(株)%1合板", u"%1ベニヤ工業(株)", u"%1合板工業(株)", u"%1合板(株)", u"(株)%1合板"},
        {u"%1集成材(株)", u"(株)%1集成材", u"%1集成材工業(株)", u"%1ラミネート(株)", u"%1集成材(株)", u"(株)%1集成材工業"},
        {u"(株)%1プレカット", u"%1プレカット(株)", u"%1住宅資材(株)", u"(株)%1プレカットセンター", u"%1プレカット工業(株)", u"(株)%1ハウス資材"},
        {u"%1森林組合", u"%1森林組合", u"%1森林組合", u"%1森林組合", u"%1森林組合", u"%1森林組合"}};
    return QString::fromUtf16(patterns[kind][rng.Int(0, 5)]).arg(stem);
}

// Collects the kinds as numbers and turns them into words at the end. The order of adding is kept,
// so a plant's main product comes first. The list can be empty, for a cooperative only; KojoText
// then writes 原木 as its product.
QStringList ProductKinds(TRandom& rng, int kind)
{
    std::vector<int> kinds;
    auto add = [&](int k) {
        // A kind already present is dropped, and five is the limit because KojoText has five
        // product-kind columns.
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end() && kinds.size() < 5) kinds.push_back(k);
    };
    switch (kind) {
    case Sawmill: {
        // One weight per product kind in enum order. The two zeros keep Precut and Menzai out of a
        // sawmill's list.
        const std::vector<double> w = {0.30, 0.22, 0.08, 0.20, 0.0, 0.0, 0.04, 0.04, 0.05, 0.03, 0.04};
        // Weighted gives a position from 0 to 4, so this makes one to five draws. Repeats are
        // dropped by add: draws of Kozo, Hagara, Kozo leave two kinds.
        const int n = rng.Weighted({0.3, 0.35, 0.2, 0.1, 0.05}) + 1;
        for (int i = 0; i < n; ++i) add(rng.Weighted(w));
        break;
    }
    case PlywoodMill:
        add(Menzai);
        if (rng.Chance(0.5)) add(Yuka);
        if (rng.Chance(0.4)) add(Naiso);
        break;
    case GlulamPlant:
        add(Kozo);
        if (rng.Chance(0.5)) add(Zosaku);
        if (rng.Chance(0.3)) add(Naiso);
        if (rng.Chance(0.2)) add(Yuka);
        break;
    case PrecutPlant:
        add(Precut);
        if (rng.Chance(0.5)) add(Kozo);
        if (rng.Chance(0.3)) add(Hagara);
        break;
    default:
        if (rng.Chance(0.4)) break; // many cooperatives only sell logs
        // The four positions are Kozo, Hagara, Lamina and Konpo; Lamina has weight 0 and is never
        // taken here.
        add(rng.Weighted({0.3, 0.3, 0, 0.4}));
        if (rng.Chance(0.2)) add(Gaiso);
        break;
    }
    QStringList out;
    for (int k : kinds) out << Word(k);
    return out;
}

QString MainSpecies(TRandom& rng, const TTown& town)
{
    // Only towns inside this corner of the plan get スギ, six in ten of them together with トドマツ. The
    // mixes for the other towns contain no スギ.
    const bool southWest = town.CenterX < 650 && town.CenterY < 850;
    if (southWest) return rng.Chance(0.6) ? QStringLiteral("スギ・トドマツ") : QStringLiteral("スギ");
    static const char16_t* const mixes[] = {u"カラマツ", u"トドマツ", u"カラマツ・トドマツ", u"トドマツ・エゾマツ", u"カラマツ・広葉樹"};
    return QString::fromUtf16(mixes[rng.Int(0, 4)]);
}

// Addresses in the grid form of settled farmland (条, 丁目, 線), so no
// invented locality name can match a real one.
QString Address(TRandom& rng, const TTown& town)
{
    static const char16_t* const sides[] = {u"東", u"西", u"南", u"北"};
    // A city address reads like 東5条3丁目12-4 after the town name, any other like 東5線120番地. Chained
    // arg calls run from left to right, so the numbers are drawn in reading order.
    if (town.Kind == TSettlement::City)
        return town.Name + QStringLiteral("%1%2条%3丁目%4-%5").arg(QString::fromUtf16(sides[rng.Int(0, 3)])).arg(rng.Int(1, 12)).arg(rng.Int(1, 9)).arg(rng.Int(1, 30)).arg(rng.Int(1, 20));
    return town.Name + QStringLiteral("%1%2線%3番地").arg(QString::fromUtf16(sides[rng.Int(0, 3)])).arg(rng.Int(1, 24)).arg(rng.Int(1, 999));
}

// Telephone numbers in the 01xxx area-code form, invented digits.
QString Phone(int exchange, int local, int line)
{
    return QString::asprintf("01%03d-%d-%04d", exchange, local, line);
}

// Towns weighted by forest (for sawmills and cooperatives) or population.
int PickTown(TRandom& rng, const TPlan& plan, const std::vector<int>& standCounts, double forestShare)
{
    std::vector<double> w(TownCount);
    // A mix of forest and town weight. With a share of 0.7, 1000 stands and Urban 0.5 outside a
    // city, it is 0.7 * 2 + 0.3 * (0.1 + 1) = 1.73. The 0.1 leaves a town without stands or urban
    // weight a small chance.
    for (int i = 0; i < TownCount; ++i)
        w[i] = forestShare * standCounts[i] / 500.0 + (1 - forestShare) * (0.1 + plan.Towns[i].Urban * 2 + (plan.Towns[i].Kind == TSettlement::City ? 1 : 0));
    // Weighted gives an index from 0, while municipality numbers begin at 1.
    return rng.Weighted(w) + 1;
}

} // namespace

// Draws the four kinds of mills and plants first, then the cooperatives, then the copies, all from
// one generator. Sorting comes last, so it does not influence any draw.
std::vector<TBusiness> MakeBusinesses(const TPlan& plan, const std::vector<int>& standCounts, TNameMaker& names)
{
    TRandom rng = TRandom::ForPart(plan.Seed, 91);
    std::vector<TBusiness> out;
    QSet<QString> taken;
    // Kind and Town must be set before this is called: address, telephone, species, products and
    // sizes all depend on them. Name is left alone.
    auto fill = [&](TBusiness& b) {
        const TTown& town = plan.TownNo(b.Town);
        b.Address = Address(rng, town);
        // The line stops at 9998 because the fax number is line + 1 and must still have four
        // digits. Each subprefecture has its own block of 40 exchanges: number 3 gets 120 to 159.
        const int exchange = town.Subprefecture * 40 + rng.Int(0, 39), line = rng.Int(1000, 9998);
        const int local = rng.Int(2, 9);
        b.Phone = Phone(exchange, local, line);
        b.Fax = Phone(exchange, local, line + 1);
        // Each subprefecture has four prefixes, so number 3 gets 052 to 055. Number 14 ends at
        // 099, the last that fits the two digits.
        b.PostCode = QString::asprintf("0%02d-%04d", 40 + town.Subprefecture * 4 + rng.Int(0, 3), rng.Int(0, 9999));
        b.Species = MainSpecies(rng, town);
        b.ProductKinds = ProductKinds(rng, b.Kind);
        // A factor spread evenly in ratio around 1, so that a few businesses are far larger than
        // the rest. A normal draw of 1 gives 2.23 and makes a sawmill of 22 people one of 49; a
        // draw of 0 keeps the 22.
        const double size = std::exp(rng.Normal() * 0.8);
        b.Employees = std::max(2, static_cast<int>(std::lround((b.Kind == PlywoodMill ? 120 : b.Kind == ForestCooperative ? 25 : 22) * size)));
        // The integer division cuts to whole hundreds, with 300 as the floor: 22 employees and a
        // factor of 1.3 give 4290, stored as 4200. Zero means that there is no figure, and
        // KojoText leaves the field empty.
        b.CapitalManYen = b.Kind == ForestCooperative ? 0 : std::max(300, static_cast<int>(std::lround(b.Employees * 150 * rng.Real(0.5, 2)) / 100 * 100));
        b.Founded = rng.Int(1920, 2015);
        // Cut to hundreds in the same way, after the product is made an int. Precut plants have no
        // log intake, so theirs stays 0.
        b.LogsM3 = b.Kind == PrecutPlant ? 0 : std::max(200, static_cast<int>(b.Employees * rng.Real(300, 900)) / 100 * 100);
        b.OutputM3 = std::max(100, static_cast<int>(b.Employees * rng.Real(150, 500)) / 10 * 10);
        b.Jas = rng.Chance(b.Kind == ForestCooperative ? 0.1 : 0.45);
        b.Kiln = rng.Chance(b.Kind == ForestCooperative ? 0.15 : 0.6);
        b.Certified = rng.Chance(0.35);
    };

    // Forest cooperatives: one per municipality with much planted forest.
    std::vector<int> forested(TownCount);
    for (int i = 0; i < TownCount; ++i) forested[i] = i;
    // Most stands first. Equal counts are ordered by index, since std::sort promises no order for
    // equals and the choice of towns must be the same on every run.
    std::sort(forested.begin(), forested.end(), [&](int a, int b) { return standCounts[a] > standCounts[b] || (standCounts[a] == standCounts[b] && a < b); });
    std::vector<int> coopTowns(forested.begin(), forested.begin() + KindCounts[ForestCooperative]);
    // Back into town order, so that the cooperatives are created by municipality number and not by
    // amount of forest.
    std::sort(coopTowns.begin(), coopTowns.end());

    for (int kind = Sawmill; kind <= PrecutPlant; ++kind)
        for (int n = 0; n < KindCounts[kind]; ++n) {
            TBusiness b;
            b.Kind = kind;
            b.Town = PickTown(rng, plan, standCounts, kind == Sawmill ? 0.7 : 0.2);
            // Draws stem and pattern again until the name is new. The town's own stem allows only
            // a few names per kind (four for a plywood mill), so the fresh stems from names are
            // what lets the loop end in a town already used up.
            do {
                const QString stem = rng.Chance(0.5) ? plan.TownNo(b.Town).Stem : names.NewStem();
                b.Name = CompanyName(rng, kind, stem);
            } while (taken.contains(b.Name));
            taken.insert(b.Name);
            fill(b);
            out.push_back(b);
        }
    for (int i : coopTowns) {
        TBusiness b;
        b.Kind = ForestCooperative;
        // i counts plan.Towns from 0, whereas Town is the municipality number, counted from 1.
        b.Town = i + 1;
        // This name is not checked against taken: no pattern of the other four kinds ends in 森林組合,
        // and each town occurs once in coopTowns.
        b.Name = plan.Towns[i].Name + QStringLiteral("森林組合");
        fill(b);
        out.push_back(b);
    }

    // Some sawmills also run a precut or glulam line under the same name.
    std::vector<int> sawmills;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].Kind == Sawmill) sawmills.push_back(static_cast<int>(i));
    rng.Shuffle(sawmills);
    std::vector<TBusiness> extra;
    // The shuffled list gives 11 different sawmills, the first 8 for precut and the next 3 for
    // glulam. A copy keeps name, address, numbers and staff; only its kind, products and log
    // intake change, so the intake stands in the sawmill's row alone.
    for (int k = 0; k < SawmillsAlsoPrecut + SawmillsAlsoGlulam; ++k) {
        TBusiness b = out[sawmills[k]];
        b.Kind = k < SawmillsAlsoPrecut ? PrecutPlant : GlulamPlant;
        b.ProductKinds = ProductKinds(rng, b.Kind);
        b.LogsM3 = 0;
        extra.push_back(b);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    // Kojo.csv lists kind by kind, each by subprefecture.
    std::stable_sort(out.begin(), out.end(), [&](const TBusiness& a, const TBusiness& b) {
        // Businesses equal in kind and subprefecture keep their order of creation, so copies
        // follow the plants drawn for that place. The result fixes the serial numbers in KojoText
        // and the indices in TCatalogue::Business.
        if (a.Kind != b.Kind) return a.Kind < b.Kind;
        return plan.TownNo(a.Town).Subprefecture < plan.TownNo(b.Town).Subprefecture;
    });
    return out;
}

std::vector<TCatalogue> MakeCatalogues(const TPlan& plan, const std::vector<TBusiness>& businesses)
{
    TRandom rng = TRandom::ForPart(plan.Seed, 101);
    // Publishers: mills and plants (not cooperatives), each name once.
    std::vector<int> candidates;
    QSet<QString> seen;
    for (std::size_t i = 0; i < businesses.size(); ++i) {
        const TBusiness& b = businesses[i];
        // A copied sawmill shares its name with the original. The list is sorted by kind, so the
        // sawmill entry is met first and the copy is skipped.
        if (b.Kind == ForestCooperative || seen.contains(b.Name)) continue;
        seen.insert(b.Name);
        candidates.push_back(static_cast<int>(i));
    }
    rng.Shuffle(candidates);
    // Cuts the shuffled list down to the chosen 25. With fewer candidates resize would add zeros,
    // all meaning business 0; MakeBusinesses supplies 173 different names. Sorting then numbers
    // the catalogues in business order.
    candidates.resize(25);
    std::sort(candidates.begin(), candidates.end());

    // Product lines and the business kinds that make them (bit per kind).
    constexpr int S = 1 << Sawmill, P = 1 << PlywoodMill, G = 1 << GlulamPlant, C = 1 << PrecutPlant;
    // Kind is a position in ProductKindWords, while Makers has one bit for each business kind that
    // may offer the line.
    struct TLine { const char16_t* Title; int Kind; int Makers; const char16_t* Sizes[3]; };
    static const TLine lines[] = {
        {u"構造用製材", Kozo, S, {u"105×105×3000", u"105×105×4000", u"120×120×3000"}},
        {u"コアドライ柱材", Kozo, S, {u"105×105×3000 KD", u"120×120×3000 KD", u"105×105×6000 KD"}},
        {u"平角材", Kozo, S, {u"105×210×4000", u"105×240×4000", u"120×270×6000"}},
        {u"間柱・垂木", Hagara, S | C, {u"27×105×3000", u"45×105×3000", u"45×60×4000"}},
        {u"梱包・パレット材", Konpo, S, {u"15×90×1800", u"24×90×2000", u"75×75×1200"}},
        {u"集成材用ラミナ", Lamina, S | G, {u"30×115×4000", u"30×130×4000", u"30×115×3000"}},
        {u"構造用集成材", Kozo, G, {u"105×105×3000 E95-F315", u"105×240×4000 E105-F300", u"120×300×6000 E95-F270"}},
        {u"造作用集成材", Zosaku, G, {u"階段板 30×270×4000", u"カウンター 40×600×2000", u"枠材 30×150×2000"}},
        {u"構造用合板", Menzai, P, {u"12×910×1820", u"24×910×1820", u"28×910×1820"}},
        {u"フローリング", Yuka, S | P | G, {u"15×90×1820 無垢", u"15×120×1820 無垢", u"12×303×1818 複合"}},
        {u"内装羽目板", Hamei, S, {u"12×105×2000 本実", u"15×120×3000 本実", u"12×90×1820 相じゃくり"}},
        {u"外装板", Gaiso, S, {u"15×105×3000 下見板", u"18×120×4000 よろい張り", u"15×150×3000 縦張り"}},
        {u"プレカット加工", Precut, C, {u"在来軸組 構造材加工", u"羽柄材加工", u"金物工法加工"}},
        {u"内装用パネル", Naiso, P | G, {u"12×450×1820", u"15×600×2400", u"9×910×1820"}},
    };

    std::vector<TCatalogue> out;
    int remaining = 60;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const int left = static_cast<int>(candidates.size() - c);
        // Keeps at least one catalogue for every publisher still to come: with 2 left and 3
        // remaining, this one gets at most 2. So remaining never falls below left, and the upper
        // bound stays at 1 or more, as clamp requires.
        int n = std::clamp(rng.Int(1, 4), 1, remaining - (left - 1));
        // The last publisher takes the whole rest, which brings the total to exactly 60. That may
        // be more than four.
        if (left == 1) n = remaining;
        remaining -= n;
        const TBusiness& b = businesses[candidates[c]];
        // Lines of the product kinds the business lists come first.
        std::vector<int> options;
        for (int i = 0; i < static_cast<int>(std::size(lines)); ++i)
            if (lines[i].Makers & (1 << b.Kind)) options.push_back(i);
        rng.Shuffle(options);
        // Stable, so both groups keep their shuffled order.
        std::stable_partition(options.begin(), options.end(), [&](int i) { return b.ProductKinds.contains(Word(lines[i].Kind)); });
        for (int k = 0; k < n; ++k) {
            // Starts again when the lines run out. Every kind among the candidates has at least
            // one line, so the size is not zero. A precut plant has two: its third catalogue
            // repeats the first line and gets (続) in the title.
            const TLine& line = lines[options[static_cast<std::size_t>(k) % options.size()]];
            TCatalogue cat;
            cat.No = static_cast<int>(out.size()) + 1;
            cat.Business = candidates[c];
            cat.ProductKind = Word(line.Kind);
            cat.Title = QString::fromUtf16(line.Title) + (k >= static_cast<int>(options.size()) ? QStringLiteral(" (続)") : QString());
            // Core-dried timber is a larch product.
            cat.Species = cat.Title.contains(QStringLiteral("コアドライ")) ? QStringLiteral("カラマツ") : b.Species;
            for (const char16_t* size : line.Sizes) cat.Lines << QString::fromUtf16(size);
            cat.Grade = rng.Chance(0.5) ? QStringLiteral("JAS 1級") : QStringLiteral("JAS 2級");
            cat.Drying = rng.Chance(0.7) ? QStringLiteral("人工乾燥 D20") : QStringLiteral("天然乾燥");
            static const char16_t* const uses[] = {u"住宅", u"非住宅", u"公共建築", u"内装", u"物流"};
            cat.Use = QString::fromUtf16(uses[rng.Int(0, 4)]);
            cat.Year = rng.Int(2018, 2026);
            cat.Pages = rng.Int(2, 24);
            out.push_back(cat);
        }
    }
    return out;
}

QString KojoText(const TPlan& plan, const std::vector<TBusiness>& businesses)
{
    QString text = CsvLine({QStringLiteral("種別"), QStringLiteral("番号"), QStringLiteral("振興局"), QStringLiteral("企業名"), QStringLiteral("市町村"),
                            QStringLiteral("所在地"), QStringLiteral("電話"), QStringLiteral("主な製品"), QStringLiteral("郵便番号"), QStringLiteral("FAX"),
                            QStringLiteral("従業員数"), QStringLiteral("資本金(万円)"), QStringLiteral("創業年"), QStringLiteral("原木消費量(m3/年)"),
                            QStringLiteral("主な樹種"), QStringLiteral("JAS認定"), QStringLiteral("乾燥施設"), QStringLiteral("森林認証"),
                            QStringLiteral("出荷量(m3/年)"), QStringLiteral("備考1"), QStringLiteral("備考2"), QStringLiteral("備考3"),
                            QStringLiteral("備考4"), QStringLiteral("備考5"), QStringLiteral("製品種別1"), QStringLiteral("製品種別2"),
                            QStringLiteral("製品種別3"), QStringLiteral("製品種別4"), QStringLiteral("製品種別5"), QStringLiteral("更新日")});
    const QString yes = QStringLiteral("有"), no = QStringLiteral("無");
    // Runs on through all kinds and does not restart with each.
    int serial = 0;
    for (const TBusiness& b : businesses) {
        const TTown& town = plan.TownNo(b.Town);
        QStringList f;
        // The fields must follow the header's 30 columns one by one. Zero capital or log intake
        // becomes an empty field, and the five empty strings fill the remark columns.
        f << QString::number(b.Kind) << QString::number(++serial) << QString::number(town.Subprefecture) << b.Name << town.Name
          << b.Address << b.Phone << (b.Species + QStringLiteral("の") + (b.ProductKinds.isEmpty() ? QStringLiteral("原木") : b.ProductKinds.join(QStringLiteral("・"))))
          << b.PostCode << b.Fax << QString::number(b.Employees) << (b.CapitalManYen ? QString::number(b.CapitalManYen) : QString())
          << QString::number(b.Founded) << (b.LogsM3 ? QString::number(b.LogsM3) : QString()) << b.Species
          << (b.Jas ? yes : no) << (b.Kiln ? yes : no) << (b.Certified ? QStringLiteral("SGEC") : QString()) << QString::number(b.OutputM3)
          << QString() << QString() << QString() << QString() << QString();
        // Writes five fields even for a shorter list, so that the date stays in the last column.
        for (int s = 0; s < 5; ++s) f << (s < b.ProductKinds.size() ? b.ProductKinds[s] : QString());
        f << QStringLiteral("2026/04/01");
        text += CsvLine(f);
    }
    return text;
}

QString CatalogText(const TPlan& plan, const std::vector<TBusiness>& businesses, const std::vector<TCatalogue>& catalogues)
{
    QString text = CsvLine({QStringLiteral("番号"), QStringLiteral("製品種別"), QStringLiteral("製品名"), QStringLiteral("樹種"), QStringLiteral("規格"),
                            QStringLiteral("等級"), QStringLiteral("乾燥"), QStringLiteral("用途"), QStringLiteral("発行年"), QStringLiteral("ページ数"),
                            QStringLiteral("企業名"), QStringLiteral("市町村"), QStringLiteral("電話"), QStringLiteral("備考"), QStringLiteral("カタログ番号"),
                            QStringLiteral("画像")});
    for (const TCatalogue& c : catalogues) {
        // Business is an index, so this must be the same list, in the same order, that
        // MakeCatalogues was given.
        const TBusiness& b = businesses[static_cast<std::size_t>(c.Business)];
        // The number appears twice and also names the picture: catalogue 7 has 0007.JPG.
        text += CsvLine({QString::number(c.No), c.ProductKind, c.Title, c.Species, c.Lines.join(QStringLiteral(" / ")), c.Grade, c.Drying, c.Use,
                         QString::number(c.Year), QString::number(c.Pages), b.Name, plan.TownNo(b.Town).Name, b.Phone, QString(),
                         QString::number(c.No), QString::asprintf("%.4d.JPG", c.No)});
    }
    return text;
}

} // namespace tembrook::region
