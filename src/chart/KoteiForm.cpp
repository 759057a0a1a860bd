/*
 * Shows the process chart in a fixed-size window, with member check boxes at its left and a
 * start-date field, export and print buttons below. The construction start in Chakko is the state
 * that everything else follows: dragging on the chart or typing a date changes it, and KoteiDraw
 * then refreshes the status text, date field and picture together. A drag runs from mouse down
 * through moves, which only store a preview in pChakko, to mouse up, which commits it. Each
 * non-spontaneous show event runs KoteiInit, which fixes the municipality and resets the start
 * before drawing.
 */
#include "chart/KoteiForm.h"

#include "chart/DateField.h"

#include "canvas/DrawingDialogs.h"
#include "chart/KoteiExport.h"
#include "platform/Round.h"

#include <QCheckBox>
#include <QStyle>
#include <algorithm>
#include <QSignalBlocker>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>

namespace tembrook {

namespace {
// The chart's 675 x 240 pixels end at x 746 and y 248, the footer controls start at y 251, and the
// status bar takes the last 20 pixels from y 286.
constexpr int ClientWidth = 756, ClientHeight = 306;
constexpr int ChartLeft = 71, ChartTop = 8;
} // namespace

TKoteiForm::TKoteiForm(const TRegion& region, int no, QWidget* parent)
    : QWidget(parent, Qt::Window), region(region), wantedNo(no)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("工程表"));
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    setFixedSize(ClientWidth, ClientHeight);
    // The order matters: the check boxes take their rows from the chart image, and the footer
    // raises the label that CreateChart makes.
    CreateChart();
    CreateCheckBoxes();
    CreateFooter();
}

void TKoteiForm::CreateChart()
{
    KoteiImg = new TXYImageView(this);
    KoteiImg->SetControlSize(ChartWidthPx, ChartHeightPx);
    KoteiImg->move(ChartLeft, ChartTop);
    KoteiImg->setCursor(Qt::ArrowCursor);
    connect(KoteiImg, &TXYImageView::MouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { KoteiImgMouseDown(x, y); });
    connect(KoteiImg, &TXYImageView::MouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        // Like a drop target, the chart sees the pointer only while it is over it.
        if (dragging && KoteiImg->rect().contains(x, y)) KoteiImgDragOver(x, y);
    });
    connect(KoteiImg, &TXYImageView::MouseUp, this, [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        if (dragging) KoteiImgEndDrag();
    });

    MouseLbl = new QLabel(QStringLiteral("初期位置"), this);
    MouseLbl->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
    QFont small = font();
    small.setPixelSize(13);
    MouseLbl->setFont(small);
    // The label follows the pointer during a drag, so it must let mouse events through to the
    // chart beneath it.
    MouseLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    MouseLbl->move(300, 258);
    MouseLbl->adjustSize();
}

void TKoteiForm::CreateCheckBoxes()
{
    SeizaiLbl = new QLabel(QStringLiteral("使用部材"), this);
    SeizaiLbl->move(10, 62);
    SeizaiLbl->adjustSize();

    // Each box sits left of the chart beside its row, at the style's own
    // indicator size. The two core-dried rows are only 11 pixels apart, less
    // than a box is high, so their boxes stand side by side (正角 next to the
    // chart, 平角 left of it), each with its caption before the indicator.
    QFont small = font();
    small.setPixelSize(9);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = std::max(style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this), 12);
    auto box = [this, small, indicator, h](const QString& caption, int centreY, int right) {
        auto* cb = new QCheckBox(caption, this);
        cb->setChecked(true);
        cb->setFocusPolicy(Qt::NoFocus);
        cb->setFont(small);
        // Both core-dried boxes with their captions share the 70 pixels left of the chart.
        cb->setStyleSheet(QStringLiteral("QCheckBox { spacing: 1px; }"));
        if (!caption.isEmpty()) cb->setLayoutDirection(Qt::RightToLeft);
        // Capping the width at the right edge keeps x from going negative. With right = 31 and a
        // hint of 40, the box becomes 31 wide and starts at 0.
        const int w = caption.isEmpty() ? indicator + 2 : std::min(right, cb->sizeHint().width());
        cb->setGeometry(right - w, centreY - h / 2, w, h);
        // clicked reports user clicks but not setChecked, so code that changes a box has to redraw
        // the chart itself.
        connect(cb, &QCheckBox::clicked, this, [this] { KozoCBClick(); });
        return cb;
    };
    // Row centres in the window: KoteiImg's top plus the pixel row of each band's middle.
    auto rowCentre = [this](float worldY) { return ChartTop + Chart().PixelRow(worldY); };
    const int right = ChartLeft;
    KozoCB = box(QString(), rowCentre(55), right);
    CoreSCB = box(QStringLiteral("正角"), rowCentre(47), right);
    // Its right edge is the left edge of CoreSCB, which must therefore be placed first.
    CoreHCB = box(QStringLiteral("平角"), rowCentre(43), CoreSCB->x());
    LaminaCB = box(QString(), rowCentre(35), right);
    GLamCB = box(QString(), rowCentre(25), right);
}

void TKoteiForm::CreateFooter()
{
    QuitBtn = new QPushButton(QStringLiteral("閉じる"), this);
    QuitBtn->setGeometry(10, 254, 75, 25);
    connect(QuitBtn, &QPushButton::clicked, this, &QWidget::close);

    // Between the close button and the note, below the chart's start line.
    ChakkoEdit = new TDateField(Chakko, this);
    ChakkoEdit->setToolTip(QStringLiteral("着工年月日"));
    ChakkoEdit->setGeometry(90, 254, 106, 25);
    connect(ChakkoEdit, &TDateField::dateChanged, this, &TKoteiForm::ChakkoEditChange);

    ExportBtn = new QPushButton(QStringLiteral("出力"), this);
    ExportBtn->setGeometry(200, 254, 46, 25);
    ExportBtn->setToolTip(QStringLiteral("工程表を %1 に出力").arg(DrawingFormatNames(QStringLiteral("、"))));
    connect(ExportBtn, &QPushButton::clicked, this, &TKoteiForm::ExportBtnClick);
    PrintBtn = new QPushButton(QStringLiteral("印刷"), this);
    PrintBtn->setGeometry(250, 254, 46, 25);
    connect(PrintBtn, &QPushButton::clicked, this, &TKoteiForm::PrintBtnClick);

    LegPnl = new QLabel(QStringLiteral("※ 原木や各部材の納期は、発注時期や規模によって変動しますので、"
                                       "必ず調達先等に問い合わせをして確認してください。"),
                        this);
    LegPnl->setWordWrap(true);
    LegPnl->setGeometry(302, 251, 444, 32);

    KoteiSB = new QStatusBar(this);
    KoteiSB->setSizeGripEnabled(false);
    KoteiSB->setGeometry(0, ClientHeight - 20, ClientWidth, 20);
    KoteiSBPanel0 = new QLabel(KoteiSB);
    KoteiSBPanel0->setFixedWidth(530);
    KoteiSBPanel1 = new QLabel(KoteiSB);
    KoteiSBPanel1->setMinimumWidth(50);
    KoteiSB->addWidget(KoteiSBPanel0);
    KoteiSB->addWidget(KoteiSBPanel1, 1);

    // The footer widgets were created after the label and would otherwise be stacked over it.
    MouseLbl->raise();
}

TKoteiChecks TKoteiForm::Checks() const
{
    // The values are passed by position, so their order must match that of TKoteiChecks.
    return {KozoCB->isChecked(), CoreSCB->isChecked(), CoreHCB->isChecked(), LaminaCB->isChecked(),
            GLamCB->isChecked()};
}

// Built anew on each call, so it picks up the current shichosonNo. The result holds references to
// the image and to region's data, and must not outlive them.
TKoteiChart TKoteiForm::Chart()
{
    return TKoteiChart(KoteiImg->Image(), region.ZendoNoki, region.ShichosonData[shichosonNo].GenbokuNoki);
}

void TKoteiForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) KoteiInit(); // not when restored from the task bar
}

void TKoteiForm::KoteiInit()
{
    // A number that is not a municipality falls back to entry 0, so the index below stays usable.
    shichosonNo = IsMunicipality(wantedNo) ? wantedNo : 0;
    dragging = false;
    setWindowTitle(KoteiCaption(region.ShichosonData[shichosonNo].Name));
    KoteiSBPanel0->setText(KoteiDragHint);
    MouseLbl->clear();
    // A planned start takes precedence over six months from today. The check boxes are left alone,
    // so they keep their state between showings.
    Chakko = plannedStart.value_or(IncMonth(todayFunction(), 6));
    KoteiDraw(Chakko);
}

// Draws for the given start without storing it in Chakko; the callers here set Chakko first.
std::vector<TKoteiBarSpec> TKoteiForm::KoteiDraw(const QDate& start)
{
    KoteiSBPanel1->setText(ChakkoStatusText(start));
    ShowChakkoDate(start);
    auto bars = Chart().KoteiDraw(start, Checks());
    KoteiImg->update();
    return bars;
}

void TKoteiForm::KozoCBClick() { KoteiDraw(Chakko); }

void TKoteiForm::ExportBtnClick()
{
    TKoteiChart chart = Chart();
    const QString title = windowTitle();
    ExportDrawingDialog(this, QString::fromStdString(region.Dir.string()), QStringLiteral("kotei"),
                        [&](const std::filesystem::path& path) {
                            // The start and check boxes are read when the callback runs, but the
                            // title was taken beforehand. The local chart is captured by
                            // reference, so the callback is usable only until this handler
                            // returns.
                            return ExportKotei(path, chart, Chakko, Checks(), title);
                        });
}

void TKoteiForm::PrintBtnClick()
{
    TKoteiChart chart = Chart();
    // The drawing copies the start, checks and title but refers to the chart, which is why the
    // chart is a named local here.
    PrintDrawingDialog(this, KoteiPage(windowTitle()), KoteiDrawing(chart, Chakko, Checks(), windowTitle()));
}

void TKoteiForm::KoteiImgMouseDown(int x, int y)
{
    MouseLbl->move(x + 65, y - 25);
    const QPointF world = Chart().WorldPoint(x, y);
    // A press outside the grab zone moves the label but starts no drag.
    if (!InGrabZone(Chakko, RoundHalfEven(world.x()))) return;
    dragging = true;
    // Only a preview of this drag may move the start date, never one left over from an earlier drag.
    pChakko.reset();
    KoteiImg->setCursor(Qt::SizeHorCursor);
}

void TKoteiForm::KoteiImgDragOver(int x, int y)
{
    MouseLbl->move(x + 40, y - 10);
    const QPointF world = Chart().WorldPoint(x, y);
    // Chakko stays unchanged during the drag, so each preview is worked out from the same start.
    // The chart itself is redrawn only on release.
    const auto preview = PreviewDate(Chakko, static_cast<float>(world.x()), static_cast<float>(world.y()));
    if (preview) {
        pChakko = preview;
        MouseLbl->setText(DateText(*preview));
        ShowChakkoDate(*preview);
    } else {
        // Only the text is cleared: pChakko keeps the last valid preview, and a release here still
        // commits it.
        MouseLbl->clear();
    }
    MouseLbl->adjustSize();
}

void TKoteiForm::KoteiImgEndDrag()
{
    dragging = false;
    KoteiImg->setCursor(Qt::ArrowCursor);
    // Compared before Chakko is overwritten, as the two would be equal afterwards. A drag that
    // returns to its starting date redraws but emits nothing.
    const bool moved = pChakko && *pChakko != Chakko;
    if (pChakko) Chakko = *pChakko;
    KoteiDraw(Chakko);
    MouseLbl->clear();
    if (!moved) return;
    // Only an existing plan follows the move; without one, the next showing goes back to six
    // months from today.
    if (plannedStart) plannedStart = Chakko;
    emit ChakkoChosen(Chakko);
}

void TKoteiForm::ShowChakkoDate(const QDate& date)
{
    // Without the blocker, setDate could emit dateChanged and re-enter ChakkoEditChange, which
    // itself calls KoteiDraw.
    const QSignalBlocker quiet(ChakkoEdit); // shown, not typed
    ChakkoEdit->setDate(date);
}

void TKoteiForm::ChakkoEditChange(const QDate& date)
{
    // While a drag runs, its preview governs the date, so edits are ignored until release; an
    // invalid date leaves the chart as it was.
    if (dragging || !date.isValid()) return;
    Chakko = date;
    KoteiDraw(Chakko);
    if (plannedStart) plannedStart = Chakko;
    emit ChakkoChosen(Chakko);
}

} // namespace tembrook
