/*
 * Builds each yield book as a workbook of live formulas and saves beside every formula the value
 * the harvest code computes for the default inputs. Data runs one way: the input sheet feeds the
 * stand values in column B of the output sheet, these and the parameter block feed the table of
 * diameter classes, and the output row sums that table. TSheet does the cell writing and remembers
 * the first library error, which is looked at once, before the workbook is closed. The cell
 * positions are computed here and then used inside formula text, so a cell and the references to
 * it have to move together.
 */
#include "YieldWorkbooks.h"

#include "harvest/YieldBook.h"
#include "platform/FileWrite.h"

#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <cmath>
#include <string>

namespace tembrook {

QString ColumnName(int col)
{
    QString letters;
    // Letters have no zero digit, so 1 is taken off before each remainder and division. For 28, 27
    // % 26 = 1 gives B, then c = 27 / 26 = 1 gives A in front: "AB". 26 gives Z and stops, as 25 /
    // 26 is 0. A column below 1 gives an empty string.
    for (int c = col; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

QString CellRef(int row, int col, bool absolute)
{
    const QString dollar = absolute ? QStringLiteral("$") : QString();
    return dollar + ColumnName(col) + dollar + QString::number(row);
}

namespace {

// Output sheet layout around the stand-age cell (column B, row AgeRow):
// derived stand values and the input check below it in column B, the parameter
// block in AH:AJ, the per-DBH-class table ten rows below, the output row where
// the book says.
constexpr int ParamLabelCol = 34; // AH, right of the log blocks (E..AB) and the output row (D..AF)
constexpr int ParamCol = 35;      // AI
constexpr int ParamNoteCol = 36;  // AJ
constexpr int ColJ = 1, ColD = 2, ColN = 3, ColH = 4, FirstLogCol = 5; // A..D, then 3 columns per log
constexpr int ValidRowOffset = 7; // the input check, below the stand values

// The quotes let a formula refer to a sheet whose name has spaces or other special characters. The
// name must not hold an apostrophe itself, which Excel expects to be doubled inside the quotes.
QString Quoted(const char* sheet) { return QStringLiteral("'") + QString::fromUtf8(sheet) + QStringLiteral("'"); }

// One parameter of the model: symbol, value, unit and what it means.
struct TParameter {
    // Symbol is read as Latin-1 and the other two texts as UTF-8, so a symbol has to stay plain
    // ASCII; that is why gamma is spelled out here.
    const char* Symbol;
    double Value;
    const char* Unit;
    const char* Meaning;
};

// The formats a reader needs: titles, wrapped headers, input cells, and one
// number format per kind of value, so no cell shows 2.23E-09 or 15 digits.
struct TFormats {
    // The workbook owns these format objects. They can be used only with the workbook that made
    // them, and only until workbook_close frees them.
    lxw_format* Title;
    lxw_format* Header;
    lxw_format* Wrap;
    lxw_format* Input;
    lxw_format* Integer;  // "0"
    lxw_format* Count;    // "#,##0"
    lxw_format* Fixed1;   // "0.0"
    lxw_format* Fixed2;   // "0.00"
    lxw_format* Fixed3;   // "0.000"
    lxw_format* Fixed4;   // "0.0000"
    lxw_format* Param;    // up to ten decimals, none padded
    lxw_format* Validity; // 1 valid, 0 invalid, in words
    lxw_format* Output;   // the output row
};

lxw_format* NumberFormat(lxw_workbook* book, const char* numberFormat)
{
    lxw_format* f = workbook_add_format(book);
    format_set_num_format(f, numberFormat);
    return f;
}

TFormats MakeFormats(lxw_workbook* book)
{
    TFormats f{};
    f.Title = workbook_add_format(book);
    format_set_bold(f.Title);
    format_set_font_size(f.Title, 12);
    f.Header = workbook_add_format(book);
    format_set_bold(f.Header);
    format_set_text_wrap(f.Header);
    format_set_align(f.Header, LXW_ALIGN_CENTER);
    format_set_align(f.Header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_bottom(f.Header, LXW_BORDER_THIN);
    f.Wrap = workbook_add_format(book);
    format_set_text_wrap(f.Wrap);
    format_set_align(f.Wrap, LXW_ALIGN_VERTICAL_TOP);
    f.Input = workbook_add_format(book);
    format_set_num_format(f.Input, "0.0##");
    format_set_bg_color(f.Input, 0xFFF2CC);
    format_set_border(f.Input, LXW_BORDER_THIN);
    f.Integer = NumberFormat(book, "0");
    f.Count = NumberFormat(book, "#,##0");
    f.Fixed1 = NumberFormat(book, "0.0");
    f.Fixed2 = NumberFormat(book, "0.00");
    f.Fixed3 = NumberFormat(book, "0.000");
    f.Fixed4 = NumberFormat(book, "0.0000");
    f.Param = NumberFormat(book, "0.0#########");
    // Only the display changes to words. The cell still holds 1 or 0, which is what the output
    // row's formula compares with.
    f.Validity = NumberFormat(book, "[=1]\"有効\";[=0]\"無効\";General");
    // A separate object from Fixed3 although the number format is the same, because setting bold
    // on a shared one would make the other cells bold too.
    f.Output = NumberFormat(book, "0.000");
    format_set_bold(f.Output);
    return f;
}

// Cells by 1-based row and column, as the harvest code and the cell map count them.
class TSheet {
public:
    TSheet(lxw_workbook* book, const char* name) : sheet(workbook_add_worksheet(book, name)) {}

    void Text(int row, int col, const QString& text, lxw_format* format = nullptr)
    {
        Check(worksheet_write_string(sheet, Row(row), Col(col), text.toUtf8().constData(), format));
    }
    void Number(int row, int col, double value, lxw_format* format = nullptr)
    {
        Check(worksheet_write_number(sheet, Row(row), Col(col), value, format));
    }
    // A formula with the value it has for the default inputs, for readers that do not recalculate.
    void Formula(int row, int col, const QString& formula, double saved, lxw_format* format = nullptr)
    {
        // Callers pass formulas without the equals sign, as it is added here. The byte array is a
        // named variable so that the pointer taken from it on the next line stays valid during the
        // call.
        const QByteArray text = (QStringLiteral("=") + formula).toUtf8();
        Check(worksheet_write_formula_num(sheet, Row(row), Col(col), text.constData(), format, saved));
    }
    void Width(int firstCol, int lastCol, double width)
    {
        Check(worksheet_set_column(sheet, Col(firstCol), Col(lastCol), width, nullptr));
    }
    void Height(int row, double height) { Check(worksheet_set_row(sheet, Row(row), height, nullptr)); }
    // Only a number above zero is accepted; the prompt says what the cell is.
    void PositiveInput(int row, int col, const char* title, const char* message)
    {
        // The title serves both the prompt and the error box. Excel limits titles to 32 characters
        // and messages to 255, and the library returns an error for longer ones, which then fails
        // the whole book. Validation acts on typed entries but not on pasted ones, so the output
        // sheet repeats the check with a formula.
        lxw_data_validation v{};
        v.validate = LXW_VALIDATION_TYPE_DECIMAL;
        v.criteria = LXW_VALIDATION_CRITERIA_GREATER_THAN;
        v.value_number = 0;
        // With this off, an emptied cell counts as invalid rather than being accepted.
        v.ignore_blank = LXW_VALIDATION_OFF;
        v.error_type = LXW_VALIDATION_ERROR_TYPE_STOP;
        v.input_title = const_cast<char*>(title);
        v.input_message = const_cast<char*>(message);
        v.error_title = const_cast<char*>(title);
        v.error_message = const_cast<char*>("0 より大きい数値を入力してください。");
        Check(worksheet_data_validation_cell(sheet, Row(row), Col(col), &v));
    }
    lxw_worksheet* Raw() const { return sheet; }
    lxw_error Error() const { return error; }

private:
    // The library counts from 0 in unsigned types. A row or column of 0 would wrap to the largest
    // value, outside Excel's grid, and not land on the first cell.
    static lxw_row_t Row(int row) { return static_cast<lxw_row_t>(row - 1); }
    static lxw_col_t Col(int col) { return static_cast<lxw_col_t>(col - 1); }
    void Check(lxw_error e)
    {
        // Keeps the first error and lets later calls go on, so the building code needs no test
        // after each cell. A later success does not clear it.
        if (error == LXW_NO_ERROR) error = e;
    }
    lxw_worksheet* sheet;
    lxw_error error = LXW_NO_ERROR;
};

// Labels go in the column left of InputColumn and every value cell gets the same check. The column
// widths and the hint naming G5 are written out as constants, so they have to be changed by hand
// if InputColumn or InputAgeRow moves.
void WriteInputSheet(TSheet& input, const TYieldBook& book, const TFormats& f)
{
    input.Width(1, 5, 3);
    input.Width(6, 6, 34);
    input.Width(7, 7, 12);
    input.Text(1, 1, QString::fromUtf8(book.InputSheet), f.Title);
    const struct {
        int Row;
        const char* Label;
        double Value;
        const char* Title;
        const char* Prompt;
    } cells[] = {
        {SiteIndexRow, "地位指数 (40年時上層木樹高 m)", DefaultSiteIndex, "地位指数 (m)",
         "林齢40年の上層木の樹高 (m)。0 より大きい数値。"},
        {PlantingDensityRow, "植栽本数 (本/ha)", DefaultPlantingDensity, "植栽本数 (本/ha)",
         "1 ha あたりの植栽本数。0 より大きい数値。"},
        {InputAgeRow, "林齢 (年)", DefaultAge, "林齢 (年)",
         "林分の年齢。出力シートの林齢セルと同じ値を入れます。0 より大きい数値。"},
    };
    for (const auto& c : cells) {
        input.Text(c.Row, InputColumn - 1, QString::fromUtf8(c.Label));
        input.Number(c.Row, InputColumn, c.Value, f.Input);
        input.PositiveInput(c.Row, InputColumn, c.Title, c.Prompt);
    }
    input.Text(7, 1, QStringLiteral("黄色のセルが入力です。丸太本数の表は出力シートの林齢セル (B%1) の林齢で計算されます。")
                         .arg(book.AgeRow));
    input.Text(8, 1, QStringLiteral("G5 の林齢はその確認用で、どの入力も 0 より大きい数値でないと出力行は #N/A になります。"));
    input.Text(9, 1, QStringLiteral("各パラメータの意味と単位は「説明」シートにあります。"));
}

} // namespace

// The library writes to a path, so the book is built in a temporary folder, closed and read back
// as bytes. The folder is removed when the function returns, and the caller never sees the scratch
// file.
TResult<QByteArray> YieldWorkbookBytes(int kind)
{
    const TYieldBook& book = YieldBook(kind);
    // Saved values are what the formulas give for the default inputs; the book
    // computes g from gamma, so they use that g too.
    TYieldParameters p = book.Parameters;
    // p is a copy, so the shared book keeps its own G, which has no effect on the workbook. This
    // has to come before StandState and YieldRow, or the saved values would differ from what the
    // formulas give. For a Gamma of 2, tgamma(2) is 1 and G is 1.
    p.G = std::sqrt(std::tgamma(1 + 2 / p.Gamma));
    const TStandState stand = StandState(p, DefaultSiteIndex, DefaultPlantingDensity, DefaultAge);
    const TYieldRow yield = YieldRow(p, DefaultSiteIndex, DefaultPlantingDensity, DefaultAge);

    QTemporaryDir scratch;
    if (!scratch.isValid()) return Failure(QStringLiteral("cannot create a temporary folder: %1").arg(scratch.errorString()));
    const QString scratchFile = scratch.filePath(QStringLiteral("book.xlsx"));
    lxw_workbook* workbook = workbook_new(QFile::encodeName(scratchFile).constData());
    if (!workbook) return Failure(QStringLiteral("cannot start the workbook %1").arg(scratchFile));
    const TFormats f = MakeFormats(workbook);
    TSheet input(workbook, book.InputSheet);
    TSheet out(workbook, book.OutputSheet);
    TSheet notes(workbook, "説明");

    WriteInputSheet(input, book, f);
    const QString inputSheet = Quoted(book.InputSheet) + QStringLiteral("!");

    out.Text(1, 1, QString::fromUtf8(book.OutputSheet), f.Title);

    // Parameter block; g is computed from gamma.
    const TParameter params[] = {
        {"k", p.K, "1/年", "樹高成長曲線の速さ"},
        {"c", p.C, "なし", "樹高成長曲線の形"},
        {"m", p.M, "1/年", "t0 年以後の本数減少率"},
        {"t0", p.T0, "年", "本数が減り始める林齢"},
        {"Nmin", p.NMin, "本/ha", "本数の下限"},
        {"a", p.A, "cm", "平均胸高直径 Dq = a·H^b·(N/1000)^(−q) の係数 (H は m)"},
        {"b", p.B, "なし", "平均胸高直径の樹高の指数"},
        {"q", p.Q, "なし", "平均胸高直径の本数の指数"},
        {"gamma", p.Gamma, "なし", "胸高直径のワイブル分布の形状 γ"},
        {"g", p.G, "なし", "√Γ(1+2/γ): 平均直径からワイブル尺度への換算 (γ から計算)"},
        {"w", p.W, "なし", "幹の細りの指数"},
        {"u", p.U, "なし", "樹皮を除いた直径の比"},
    };
    constexpr int ParamCount = static_cast<int>(std::size(params));
    constexpr int FirstParamRow = 2;
    // P[i] is the absolute reference of the value cell of params[i]. The g formula and the named
    // references below pick entries by position, so inserting or reordering a parameter means
    // changing those indexes too.
    QString P[ParamCount];
    out.Text(FirstParamRow - 1, ParamLabelCol, QStringLiteral("パラメータ"), f.Header);
    out.Text(FirstParamRow - 1, ParamCol, QStringLiteral("値"), f.Header);
    out.Text(FirstParamRow - 1, ParamNoteCol, QStringLiteral("意味 (単位)"), f.Header);
    for (int i = 0; i < ParamCount; ++i) {
        P[i] = CellRef(FirstParamRow + i, ParamCol, true);
    }
    for (int i = 0; i < ParamCount; ++i) {
        const int row = FirstParamRow + i;
        out.Text(row, ParamLabelCol, QString::fromLatin1(params[i].Symbol));
        // g is the one parameter written as a formula, so it follows when a reader edits gamma in
        // P[8]. EXP(GAMMALN(x)) is the gamma function of x, which makes this the same expression
        // as the p.G computed above.
        if (QByteArray(params[i].Symbol) == "g")
            out.Formula(row, ParamCol, QStringLiteral("SQRT(EXP(GAMMALN(1+2/%1)))").arg(P[8]), params[i].Value, f.Param);
        else
            out.Number(row, ParamCol, params[i].Value, f.Param);
        out.Text(row, ParamNoteCol,
                 QStringLiteral("%1 (%2)").arg(QString::fromUtf8(params[i].Meaning), QString::fromUtf8(params[i].Unit)));
    }
    const QString &k = P[0], &c = P[1], &m = P[2], &t0 = P[3], &nMin = P[4], &a = P[5], &b = P[6], &q = P[7],
                  &shape = P[8], &g = P[9], &w = P[10], &u = P[11];

    // Stand values per hectare and the input check.
    const int r0 = book.AgeRow;
    // The age used by the model is the cell on this sheet. The age on the input sheet enters only
    // the validity check and the notes. Rows r0 to r0 + 7 are filled without gaps, and the table
    // headers start at r0 + 8.
    const QString age = CellRef(r0, AgeColumn, true), si = CellRef(r0 + 1, 2, true), n0 = CellRef(r0 + 2, 2, true),
                  h = CellRef(r0 + 3, 2, true), n = CellRef(r0 + 4, 2, true), dq = CellRef(r0 + 5, 2, true),
                  beta = CellRef(r0 + 6, 2, true), valid = CellRef(r0 + ValidRowOffset, 2, true);
    out.Text(r0, 1, QStringLiteral("林齢 (年)"));
    out.Number(r0, AgeColumn, DefaultAge, f.Input);
    out.PositiveInput(r0, AgeColumn, "林齢 (年)", "丸太本数の表を計算する林齢。0 より大きい数値。");
    out.Text(r0 + 1, 1, QStringLiteral("地位指数 (m)"));
    out.Formula(r0 + 1, 2, inputSheet + CellRef(SiteIndexRow, InputColumn, true), DefaultSiteIndex, f.Fixed1);
    out.Text(r0 + 2, 1, QStringLiteral("植栽本数 (本/ha)"));
    out.Formula(r0 + 2, 2, inputSheet + CellRef(PlantingDensityRow, InputColumn, true), DefaultPlantingDensity, f.Count);
    out.Text(r0 + 3, 1, QStringLiteral("上層木樹高 H (m)"));
    out.Formula(r0 + 3, 2, QStringLiteral("%1*((1-EXP(-%2*%3))/(1-EXP(-40*%2)))^%4").arg(si, k, age, c), stand.H, f.Fixed3);
    out.Text(r0 + 4, 1, QStringLiteral("立木本数 N (本/ha)"));
    // The inner MAX keeps the density at its planted value until t0, since the exponent is then 0.
    // The outer one is a floor that also applies to the planting density itself: a density below
    // Nmin gives Nmin at any age.
    out.Formula(r0 + 4, 2, QStringLiteral("MAX(%1,%2*EXP(-%3*MAX(0,%4-%5)))").arg(nMin, n0, m, age, t0), stand.N, f.Fixed1);
    out.Text(r0 + 5, 1, QStringLiteral("平均胸高直径 Dq (cm)"));
    out.Formula(r0 + 5, 2, QStringLiteral("%1*%2^%3*(%4/1000)^(-%5)").arg(a, h, b, n, q), stand.Dq, f.Fixed3);
    out.Text(r0 + 6, 1, QStringLiteral("ワイブル尺度 β (cm)"));
    // Dq is a quadratic mean, and for a Weibull distribution that mean is the scale times g, so
    // dividing by g gives the scale back.
    out.Formula(r0 + 6, 2, QStringLiteral("%1/%2").arg(dq, g), stand.Beta, f.Fixed3);
    // Every input must be a number above zero; otherwise the output row shows #N/A
    // instead of the zeros SUMIF would make of a table full of errors.
    const QString inputs[] = {inputSheet + CellRef(SiteIndexRow, InputColumn, true),
                              inputSheet + CellRef(PlantingDensityRow, InputColumn, true),
                              inputSheet + CellRef(InputAgeRow, InputColumn, true), age};
    QString numbers, positive;
    // The two lists go into nested IFs, not one AND. Excel ranks text above numbers, so a text
    // cell would pass ">0", and an error value in a comparison would spread to the result. The
    // ISNUMBER test comes first, and the comparisons are reached only when all cells are numbers.
    for (const QString& cell : inputs) {
        numbers += (numbers.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("ISNUMBER(%1)").arg(cell);
        positive += (positive.isEmpty() ? QString() : QStringLiteral(",")) + cell + QStringLiteral(">0");
    }
    out.Text(r0 + ValidRowOffset, 1, QStringLiteral("入力の確認"));
    out.Formula(r0 + ValidRowOffset, 2, QStringLiteral("IF(AND(%1),IF(AND(%2),1,0),0)").arg(numbers, positive), 1, f.Validity);

    // One row per DBH class, one column block (top diameter, cut, class) per log.
    const int first = r0 + 10, last = first + YieldDbhClasses - 1;
    out.Height(first - 2, 45);
    out.Text(first - 2, ColJ, QStringLiteral("胸高直径級 j"), f.Header);
    out.Text(first - 2, ColD, QStringLiteral("胸高直径 (cm)"), f.Header);
    out.Text(first - 2, ColN, QStringLiteral("本数 (本/ha)"), f.Header);
    out.Text(first - 2, ColH, QStringLiteral("樹高 (m)"), f.Header);
    out.Text(first - 1, ColH - 1, QStringLiteral("玉切り高 (m)"));
    for (int log = 1; log <= YieldLogsPerTree; ++log) {
        const int col = FirstLogCol + 3 * (log - 1);
        out.Text(first - 2, col, QStringLiteral("%1番玉 末口径 (mm)").arg(log), f.Header);
        out.Text(first - 2, col + 1, QStringLiteral("%1番玉 採材 (1/0)").arg(log), f.Header);
        out.Text(first - 2, col + 2, QStringLiteral("%1番玉 末口径級").arg(log), f.Header);
        out.Number(first - 1, col, LogTopHeight(log), f.Fixed2);
    }
    for (int j = 1; j <= YieldDbhClasses; ++j) {
        const int r = first + j - 1;
        // Supplies only the saved values of this row. The formulas below state the same model
        // again in Excel terms, so a change in DbhClass has to be made in both places.
        const TDbhClass cls = DbhClass(p, stand, j);
        const QString jc = CellRef(r, ColJ), dc = CellRef(r, ColD), hc = CellRef(r, ColH);
        out.Number(r, ColJ, j, f.Integer);
        out.Formula(r, ColD, QStringLiteral("2*%1").arg(jc), cls.D, f.Integer);
        // The count is N times the difference of the Weibull distribution at the class edges, 1 cm
        // either side of D: class 10 has D = 20 and runs from 19 to 21 cm. Trees under 1 cm fall
        // in no class. The power is in its own parentheses because Excel applies a leading minus
        // before ^, which would change the sign of the exponent.
        out.Formula(r, ColN, QStringLiteral("%1*((1-EXP(-(((2*%2+1)/%3)^%4)))-(1-EXP(-(((2*%2-1)/%3)^%4))))")
                                 .arg(n, jc, beta, shape),
                    cls.Count, f.Fixed4);
        // A tree of mean diameter gets 0.95 H, and thicker ones are capped at 1.1 H. With H = 20
        // and D = Dq this is 1.3 + 17.7 = 19.0 m, and the cap is 22 m.
        out.Formula(r, ColH, QStringLiteral("MIN(1.1*%1,1.3+(0.95*%1-1.3)*(%2/%3)^0.35)").arg(h, dc, dq), cls.Height,
                    f.Fixed2);
        for (int log = 1; log <= YieldLogsPerTree; ++log) {
            const std::size_t i = static_cast<std::size_t>(log - 1);
            const int col = FirstLogCol + 3 * (log - 1);
            const QString z = ColumnName(col) + "$" + QString::number(first - 1);
            const QString top = CellRef(r, col), cut = CellRef(r, col + 1);
            // The factor 10 turns centimetres into millimetres. The test of z against the tree
            // height comes first because above the tip the base of the power is negative, which
            // Excel answers with an error for a fractional exponent; such a log gets 0 and so
            // fails the 60 mm limit.
            out.Formula(r, col, QStringLiteral("IF(%1<%2,10*%3*%4*((%2-%1)/(%2-1.3))^%5,0)").arg(z, hc, u, dc, w),
                        cls.Top[i], f.Fixed1);
            // A negative class marks a log that is not cut, the same convention as the -1 in the
            // class formula below.
            const double cutValue = cls.Class[i] >= 0 ? 1 : 0;
            if (log == 1)
                out.Formula(r, col + 1, QStringLiteral("IF(%1>=60,1,0)").arg(top), cutValue, f.Integer);
            else
                out.Formula(r, col + 1, QStringLiteral("IF(AND(%1=1,%2>=60),1,0)").arg(CellRef(r, col - 2), top),
                            cutValue, f.Integer);
            // Classes are 20 mm wide and the last one is open: 75 mm gives class 3, and 600 mm
            // gives 30, cut to 28. The -1 for a log not cut matches no class summed below, whereas
            // a 0 would add those trees to the first class.
            out.Formula(r, col + 2, QStringLiteral("IF(%1=1,MIN(28,INT(%2/20)),-1)").arg(cut, top), cls.Class[i],
                        f.Integer);
        }
    }

    // The output row: logs per hectare by top-end diameter class, #N/A for invalid inputs.
    out.Text(book.OutputRow - 1, 1, QStringLiteral("末口径 (mm)"));
    out.Text(book.OutputRow, 1, QStringLiteral("丸太本数 (本/ha)"));
    const QString counts = CellRef(first, ColN, true) + ":" + CellRef(last, ColN, true);
    for (int i = 0; i < YieldLogClasses; ++i) {
        const int col = OutputFirstColumn + i;
        // The heading is the lower bound of the class in millimetres, so class 3 shows 60. As no
        // log under 60 mm is cut, classes 0 to 2 come out as zero for valid inputs.
        out.Number(book.OutputRow - 1, col, i * 20, f.Integer);
        QString sum;
        for (int log = 1; log <= YieldLogsPerTree; ++log) {
            const QString cls = ColumnName(FirstLogCol + 3 * (log - 1) + 2);
            if (log > 1) sum += '+';
            // Adds the trees of each diameter class whose log falls in class i, one SUMIF per log
            // position, as a tree gives at most one log per position. For log 1 the class column
            // is G and the counts are in column C.
            sum += QStringLiteral("SUMIF(%1$%2:%1$%3,%4,%5)").arg(cls).arg(first).arg(last).arg(i).arg(counts);
        }
        out.Formula(book.OutputRow, col, QStringLiteral("IF(%1=1,%2,NA())").arg(valid, sum),
                    yield[static_cast<std::size_t>(i)], f.Output);
    }
    out.Width(1, 1, 22);
    out.Width(2, 4, 11);
    out.Width(FirstLogCol, OutputFirstColumn + YieldLogClasses - 1, 10);
    out.Width(ParamLabelCol, ParamLabelCol, 11);
    out.Width(ParamCol, ParamCol, 14);
    out.Width(ParamNoteCol, ParamNoteCol, 60);
    worksheet_freeze_panes(out.Raw(), 0, 1); // the labels in column A stay in view

    // Notes: every input and parameter with its meaning and unit, then the model in steps.
    notes.Width(1, 1, 22);
    notes.Width(2, 2, 14);
    notes.Width(3, 3, 14);
    notes.Width(4, 4, 10);
    notes.Width(5, 5, 80);
    notes.Text(1, 1, QStringLiteral("説明"), f.Title);
    int row = 3;
    const char* headers[] = {"セル", "記号", "値", "単位", "意味"};
    for (int col = 1; col <= 5; ++col) notes.Text(row, col, QString::fromUtf8(headers[col - 1]), f.Header);
    const QString outputSheet = Quoted(book.OutputSheet) + QStringLiteral("!");
    // Cell is the address shown as text, and Formula is a live reference to the same cell, so the
    // value column follows later edits.
    const struct {
        QString Cell, Symbol, Unit, Meaning;
        QString Formula;
        double Value;
    } inputNotes[] = {
        {inputSheet + CellRef(SiteIndexRow, InputColumn), "SI", "m", "地位指数: 林齢40年の上層木の樹高 (入力)",
         inputSheet + CellRef(SiteIndexRow, InputColumn, true), DefaultSiteIndex},
        {inputSheet + CellRef(PlantingDensityRow, InputColumn), "N0", "本/ha", "植栽本数 (入力)",
         inputSheet + CellRef(PlantingDensityRow, InputColumn, true), DefaultPlantingDensity},
        {inputSheet + CellRef(InputAgeRow, InputColumn), "t", "年", "林齢 (入力, 確認用; 計算は出力シートの林齢セル)",
         inputSheet + CellRef(InputAgeRow, InputColumn, true), DefaultAge},
        {outputSheet + CellRef(r0, AgeColumn), "t", "年", "丸太本数の表を計算する林齢 (入力)", outputSheet + age,
         DefaultAge},
    };
    for (const auto& note : inputNotes) {
        ++row;
        notes.Text(row, 1, note.Cell);
        notes.Text(row, 2, note.Symbol);
        notes.Formula(row, 3, note.Formula, note.Value, f.Param);
        notes.Text(row, 4, note.Unit);
        notes.Text(row, 5, note.Meaning, f.Wrap);
    }
    for (int i = 0; i < ParamCount; ++i) {
        ++row;
        notes.Text(row, 1, outputSheet + CellRef(FirstParamRow + i, ParamCol));
        notes.Text(row, 2, QString::fromLatin1(params[i].Symbol));
        notes.Formula(row, 3, outputSheet + P[i], params[i].Value, f.Param);
        notes.Text(row, 4, QString::fromUtf8(params[i].Unit));
        notes.Text(row, 5, QString::fromUtf8(params[i].Meaning), f.Wrap);
    }
    // Up to here row is the last row written. Adding 2 leaves one blank row and makes it the next
    // free row, which is how the loop over the steps uses it.
    row += 2;
    // These steps are plain text. Changes to the formulas, the number of classes, the cutting
    // heights or the 60 mm limit do not reach them and have to be repeated here.
    const QString steps[] = {
        QStringLiteral("計算の手順 (1 ha あたり):"),
        QStringLiteral("1. 上層木樹高 H = SI·((1−e^(−k·t))/(1−e^(−40·k)))^c (t = 40 で H = SI)"),
        QStringLiteral("2. 立木本数 N = max(Nmin, N0·e^(−m·max(0, t−t0)))"),
        QStringLiteral("3. 平均胸高直径 Dq = a·H^b·(N/1000)^(−q) (cm)"),
        QStringLiteral("4. 胸高直径はワイブル分布 (形状 γ, 尺度 β = Dq/g); 2 cm の直径級 j = 1..40 の本数 n_j"),
        QStringLiteral("5. 直径級の樹高 h = min(1.1·H, 1.3 + (0.95·H − 1.3)·(D/Dq)^0.35)"),
        QStringLiteral("6. 高さ z の樹皮内直径 (mm) = 10·u·D·((h − z)/(h − 1.3))^w"),
        QStringLiteral("7. 伐根 0.30 m, 3.65 m 材 + 0.10 m 余尺; 末口径 60 mm 未満か梢端を越える玉で採材終了"),
        QStringLiteral("8. 出力行 (%1 行 D..AF): 末口径級 i (i×20 mm 以上) の丸太本数/ha。入力が無効なら #N/A")
            .arg(book.OutputRow),
    };
    for (const QString& step : steps) notes.Text(row++, 1, step);

    // Without this check a failed cell write would go unnoticed, because closing can still succeed
    // with that cell absent.
    for (const TSheet* sheet : {&input, &out, &notes})
        if (sheet->Error() != LXW_NO_ERROR)
            return Failure(QStringLiteral("cannot build %1: %2").arg(QString::fromUtf8(book.FileName),
                                                                     QString::fromUtf8(lxw_strerror(sheet->Error()))));
    // Closing writes the file and frees the workbook with its sheets and formats, so nothing may
    // use f or the raw sheet pointers after this. Reading back has to wait for it.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return Failure(QStringLiteral("cannot write %1: %2").arg(QString::fromUtf8(book.FileName),
                                                                 QString::fromUtf8(lxw_strerror(closed))));
    QFile written(scratchFile);
    if (!written.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("cannot read back %1: %2").arg(scratchFile, written.errorString()));
    return written.readAll();
}

// Stops at the first failure, so when the second book fails the first is already in the folder.
// Each book is built completely in memory before its target file is touched, and a build error
// leaves an existing file of that name as it was.
TResult<> WriteYieldWorkbooks(const std::filesystem::path& dir)
{
    std::error_code ec;
    // A folder that already exists is not an error here: ec stays clear, which is why it is tested
    // and not the return value.
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return Failure(QStringLiteral("cannot create %1: %2")
                           .arg(QString::fromStdString(dir.string()), QString::fromStdString(ec.message())));
    for (int kind = 0; kind < YieldBookCount; ++kind) {
        const auto bytes = YieldWorkbookBytes(kind);
        if (!bytes) return Failure(bytes.Error());
        const auto written = WriteFileAtomically(dir / YieldBook(kind).FileName, *bytes);
        if (!written) return written;
    }
    return {};
}

} // namespace tembrook
