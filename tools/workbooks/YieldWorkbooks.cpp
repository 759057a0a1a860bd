#include "YieldWorkbooks.h"

#include "harvest/YieldBook.h"
#include "platform/FileWrite.h"

#include <cstdio>

namespace tembrook {

namespace {

// Output sheet layout around the stand-age cell (column B, row AgeRow):
// derived stand values below it in column B, the parameter block in AH:AI,
// the per-DBH-class table ten rows below, the output row where the book says.
constexpr int ParamLabelCol = 34; // AH, right of the log blocks (E..AB) and the output row (D..AF)
constexpr int ParamCol = 35;      // AI
constexpr int ColJ = 1, ColD = 2, ColN = 3, ColH = 4, FirstLogCol = 5; // A..D, then 3 columns per log

QString Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return QString::fromLatin1(text);
}

QString Quoted(const char* sheet) { return QStringLiteral("'") + QString::fromUtf8(sheet) + QStringLiteral("'"); }

} // namespace

std::vector<TXlsxSheet> YieldWorkbookSheets(int kind)
{
    const TYieldBook& book = YieldBook(kind);
    const TYieldParameters& p = book.Parameters;

    TXlsxSheet input(QString::fromUtf8(book.InputSheet));
    input.Text(1, 1, QString::fromUtf8(book.InputSheet));
    input.Text(SiteIndexRow, InputColumn - 1, QStringLiteral("地位指数 (40年時上層木樹高 m)"));
    input.Number(SiteIndexRow, InputColumn, DefaultSiteIndex);
    input.Text(PlantingDensityRow, InputColumn - 1, QStringLiteral("植栽本数 (本/ha)"));
    input.Number(PlantingDensityRow, InputColumn, DefaultPlantingDensity);
    input.Text(InputAgeRow, InputColumn - 1, QStringLiteral("林齢 (年)"));
    input.Number(InputAgeRow, InputColumn, DefaultAge);

    TXlsxSheet out(QString::fromUtf8(book.OutputSheet));
    out.Text(1, 1, QString::fromUtf8(book.OutputSheet));

    // Parameter block.
    const std::pair<const char*, double> params[] = {
        {"k", p.K}, {"c", p.C}, {"m", p.M}, {"t0", p.T0}, {"Nmin", p.NMin}, {"a", p.A},
        {"b", p.B}, {"q", p.Q}, {"gamma", p.Gamma}, {"g", p.G}, {"w", p.W}, {"u", p.U},
    };
    int row = 2;
    QString P[12];
    for (int i = 0; i < 12; ++i, ++row) {
        out.Text(row, ParamLabelCol, QString::fromLatin1(params[i].first));
        out.Number(row, ParamCol, params[i].second);
        P[i] = CellRef(row, ParamCol, true);
    }
    const QString &k = P[0], &c = P[1], &m = P[2], &t0 = P[3], &nMin = P[4], &a = P[5], &b = P[6], &q = P[7],
                  &shape = P[8], &g = P[9], &w = P[10], &u = P[11];

    // Stand values per hectare.
    const int r0 = book.AgeRow;
    const QString age = CellRef(r0, AgeColumn, true), si = CellRef(r0 + 1, 2, true), n0 = CellRef(r0 + 2, 2, true),
                  h = CellRef(r0 + 3, 2, true), n = CellRef(r0 + 4, 2, true), dq = CellRef(r0 + 5, 2, true),
                  beta = CellRef(r0 + 6, 2, true);
    out.Text(r0, 1, QStringLiteral("林齢 (年)"));
    out.Number(r0, AgeColumn, DefaultAge);
    out.Text(r0 + 1, 1, QStringLiteral("地位指数"));
    out.Formula(r0 + 1, 2, Quoted(book.InputSheet) + "!" + CellRef(SiteIndexRow, InputColumn, true));
    out.Text(r0 + 2, 1, QStringLiteral("植栽本数 (本/ha)"));
    out.Formula(r0 + 2, 2, Quoted(book.InputSheet) + "!" + CellRef(PlantingDensityRow, InputColumn, true));
    out.Text(r0 + 3, 1, QStringLiteral("上層木樹高 H (m)"));
    out.Formula(r0 + 3, 2, QStringLiteral("%1*((1-EXP(-%2*%3))/(1-EXP(-40*%2)))^%4").arg(si, k, age, c));
    out.Text(r0 + 4, 1, QStringLiteral("立木本数 N (本/ha)"));
    out.Formula(r0 + 4, 2, QStringLiteral("MAX(%1,%2*EXP(-%3*MAX(0,%4-%5)))").arg(nMin, n0, m, age, t0));
    out.Text(r0 + 5, 1, QStringLiteral("平均胸高直径 Dq (cm)"));
    out.Formula(r0 + 5, 2, QStringLiteral("%1*%2^%3*(%4/1000)^(-%5)").arg(a, h, b, n, q));
    out.Text(r0 + 6, 1, QStringLiteral("ワイブル尺度 (cm)"));
    out.Formula(r0 + 6, 2, QStringLiteral("%1/%2").arg(dq, g));

    // One row per DBH class, one column block (top diameter, cut, class) per log.
    const int first = r0 + 10, last = first + YieldDbhClasses - 1;
    out.Text(first - 2, ColJ, QStringLiteral("径級"));
    out.Text(first - 2, ColD, QStringLiteral("胸高直径 (cm)"));
    out.Text(first - 2, ColN, QStringLiteral("本数 (本/ha)"));
    out.Text(first - 2, ColH, QStringLiteral("樹高 (m)"));
    out.Text(first - 1, ColH, QStringLiteral("玉切り高 (m)"));
    for (int log = 1; log <= YieldLogsPerTree; ++log) {
        const int col = FirstLogCol + 3 * (log - 1);
        out.Text(first - 2, col, QStringLiteral("%1番玉 末口径 (mm)").arg(log));
        out.Text(first - 2, col + 1, QStringLiteral("採材"));
        out.Text(first - 2, col + 2, QStringLiteral("末口径級"));
        out.Number(first - 1, col, LogTopHeight(log));
    }
    for (int j = 1; j <= YieldDbhClasses; ++j) {
        const int r = first + j - 1;
        const QString jc = CellRef(r, ColJ), dc = CellRef(r, ColD), hc = CellRef(r, ColH);
        out.Number(r, ColJ, j);
        out.Formula(r, ColD, QStringLiteral("2*%1").arg(jc));
        out.Formula(r, ColN, QStringLiteral("%1*((1-EXP(-(((2*%2+1)/%3)^%4)))-(1-EXP(-(((2*%2-1)/%3)^%4))))")
                                 .arg(n, jc, beta, shape));
        out.Formula(r, ColH, QStringLiteral("MIN(1.1*%1,1.3+(0.95*%1-1.3)*(%2/%3)^0.35)").arg(h, dc, dq));
        for (int log = 1; log <= YieldLogsPerTree; ++log) {
            const int col = FirstLogCol + 3 * (log - 1);
            const QString z = ColumnName(col) + "$" + QString::number(first - 1);
            const QString top = CellRef(r, col), cut = CellRef(r, col + 1);
            out.Formula(r, col, QStringLiteral("IF(%1<%2,10*%3*%4*((%2-%1)/(%2-1.3))^%5,0)").arg(z, hc, u, dc, w));
            if (log == 1)
                out.Formula(r, col + 1, QStringLiteral("IF(%1>=60,1,0)").arg(top));
            else
                out.Formula(r, col + 1, QStringLiteral("IF(AND(%1=1,%2>=60),1,0)").arg(CellRef(r, col - 2), top));
            out.Formula(r, col + 2, QStringLiteral("IF(%1=1,MIN(28,INT(%2/20)),-1)").arg(cut, top));
        }
    }

    // The output row: logs per hectare by top-end diameter class.
    out.Text(book.OutputRow - 1, 1, QStringLiteral("末口径 (mm)"));
    out.Text(book.OutputRow, 1, QStringLiteral("丸太本数 (本/ha)"));
    const QString counts = CellRef(first, ColN, true) + ":" + CellRef(last, ColN, true);
    for (int i = 0; i < YieldLogClasses; ++i) {
        const int col = OutputFirstColumn + i;
        out.Number(book.OutputRow - 1, col, i * 20);
        QString sum;
        for (int log = 1; log <= YieldLogsPerTree; ++log) {
            const QString cls = ColumnName(FirstLogCol + 3 * (log - 1) + 2);
            if (log > 1) sum += '+';
            sum += QStringLiteral("SUMIF(%1$%2:%1$%3,%4,%5)").arg(cls).arg(first).arg(last).arg(i).arg(counts);
        }
        out.Formula(book.OutputRow, col, sum);
    }
    return {input, out};
}

QString WriteYieldWorkbooks(const std::filesystem::path& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return QStringLiteral("cannot create %1: %2").arg(QString::fromStdString(dir.string()), QString::fromStdString(ec.message()));
    for (int kind = 0; kind < YieldBookCount; ++kind) {
        const auto written = WriteFileAtomically(dir / YieldBook(kind).FileName, XlsxPackage(YieldWorkbookSheets(kind)));
        if (!written) return written.Error();
    }
    return {};
}

} // namespace tembrook
