/*
 * Compares the logs available per diameter class with the logs that the requirement window's
 * members would use, as a read-only table and an optional chart. Showing the window, the update
 * button and both radio groups all end in RefreshTable. That calls Resource, which stores the
 * reach it used, and SupplyTable then reads the stored reach, so chart and export rest on the same
 * supply as the grid. The region and the requirement window are held by reference and must outlive
 * this window.
 */
#include "members/ShigenForm.h"

#include "export/RegionTables.h"
#include "export/TableChartForm.h"
#include "export/TableExportMenu.h"
#include "members/BuzaiForm.h"
#include "members/Shigen.h"
#include "members/MembersWidgets.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace tembrook {

namespace {
constexpr int GridColumnWidth = 76; // px
constexpr int GridRowHeight = 24;   // px
} // namespace

TShigenForm::TShigenForm(const TRegion& region, TBuzaiForm& buzai, int no, QWidget* parent)
    : QWidget(parent, Qt::Window), region(region), buzai(buzai), shichosonNo(no)
{
    setWindowTitle(QStringLiteral("資源の状況"));
    ApplyMemberWindowFlags(*this);
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 8));
    setFixedSize(407, 483);

    ShigenSG = new TMembersGrid(ShigenGridRowCount, ShigenGridColumnCount, 1, 1, this);
    ShigenSG->SetDefaultSizes(GridColumnWidth, GridRowHeight);
    // Replaces the triggers set by the grid's constructor, so no key or double click opens an
    // editor.
    ShigenSG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Four columns of 76 px make 304 px; the frame is added on both sides so that it does not
    // cover part of the cells.
    ShigenSG->setGeometry(6, 6, ShigenGridColumnCount * GridColumnWidth + 2 * ShigenSG->frameWidth(), 471);

    JushuRG = new TMembersRadioGroup(QStringLiteral("樹 種"),
                              {QStringLiteral("カラマツ"), QStringLiteral("トドマツ"), QStringLiteral("スギ")}, this);
    JushuRG->setGeometry(318, 6, 83, 96);
    SupplyRG = new TMembersRadioGroup(QStringLiteral("供給元"), {QStringLiteral("自市町村"), QStringLiteral("圏域")}, this);
    SupplyRG->setGeometry(318, 110, 83, 70);
    SupplyRG->SetItemIndex(0);
    SupplyLbl = new QLabel(this);
    SupplyLbl->setGeometry(318, 182, 83, 36);
    SupplyLbl->setWordWrap(true);
    UpdateBtn = new QPushButton(QStringLiteral("更  新"), this);
    UpdateBtn->setGeometry(318, 392, 83, 33);
    QuitBtn = new QPushButton(QStringLiteral("閉じる"), this);
    QuitBtn->setGeometry(318, 440, 83, 33);

    // Export, copy and the chart from the grid's context menu: nothing visible is added.
    ShigenSG->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Both callbacks read the window at the moment they are called, so they follow the species and
    // the selection current then.
    auto* exporter = new TTableExport(ShigenSG, [this]() -> std::optional<TTable> { return SupplyTable(JushuRG->ItemIndex()); },
                                      [this] { return GridSelectionText(*ShigenSG); });
    exporter->AddMenuAction(QStringLiteral("グラフを表示..."), [this] { ShowSupplyChart(); });

    connect(JushuRG, &TMembersRadioGroup::Click, this, &TShigenForm::JushuRGClick);
    connect(SupplyRG, &TMembersRadioGroup::Click, this, &TShigenForm::SupplyRGClick);
    connect(UpdateBtn, &QPushButton::clicked, this, &TShigenForm::FormShow);
    connect(QuitBtn, &QPushButton::clicked, this, &TShigenForm::QuitBtnClick);
}

void TShigenForm::Open()
{
    ApplyMemberWindowFlags(*this);
    // A window that is already visible gets no new show event from this, so it is only brought to
    // the front and its table is not refreshed.
    show();
    raise();
    activateWindow();
}

void TShigenForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Skipping them keeps the species the user picked here.
    if (!event->spontaneous()) FormShow();
}

void TShigenForm::FormShow()
{
    // SetItemIndex emits no Click, so the refresh has to be called explicitly. The update button
    // comes here too and thus drops a species picked in this window in favour of the requirement
    // window's; the supply choice is kept.
    JushuRG->SetItemIndex(buzai.JushuIndex());
    RefreshTable(JushuRG->ItemIndex());
}

void TShigenForm::JushuRGClick() { RefreshTable(JushuRG->ItemIndex()); }

void TShigenForm::SupplyRGClick() { RefreshTable(JushuRG->ItemIndex()); }

void TShigenForm::QuitBtnClick() { close(); }

void TShigenForm::RefreshTable(int species)
{
    // Must run before SupplyTable below, because it renews the reach that SupplyTable reads.
    const TKeibetsuNum resource = Resource();
    ShigenSG->SetText(ShigenTable(resource, buzai.Members(), buzai.Kidori(), species));
    const TTable supply = SupplyTable(species);
    MarkAlerts(*ShigenSG, supply, 1);
    // A hidden chart is skipped without going stale, since ShowSupplyChart fills it again before
    // showing it.
    if (SupplyChart && SupplyChart->isVisible()) SupplyChart->ShowTable(supply);
}

int TShigenForm::ShownNumber() const
{
    // The requirements belong to the municipality the requirement window was loaded for.
    return IsMunicipality(buzai.Data().No) ? buzai.Data().No : shichosonNo;
}

TKeibetsuNum TShigenForm::Resource()
{
    const int no = ShownNumber();
    // Dropping the previous reach first means that switching back to the own municipality, or a
    // failed prediction, cannot leave old sums in use.
    reach.reset();
    // The source is an optional callback, so it is tested before the call and asked only for a
    // valid municipality.
    if (SupplyRG->ItemIndex() == 1 && reachSource && IsMunicipality(no)) reach = reachSource(no);
    // A reach that could not be predicted falls back to the own municipality, and says so.
    SupplyLbl->setText(reach ? QStringLiteral("%1km 圏内の合計").arg(reach->Km)
                       : SupplyRG->ItemIndex() == 1 ? QStringLiteral("圏域なし：自市町村")
                                                    : QString());
    if (reach) return reach->Logs;
    // Without a valid municipality the supply is zero in every class, which also avoids indexing
    // the region's data with a number outside it.
    return IsMunicipality(no) ? region.ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum : TKeibetsuNum{};
}

TTable TShigenForm::SupplyTable(int species) const
{
    const int no = ShownNumber();
    // The stored reach is used instead of asking the source again, so exporting or charting starts
    // no new prediction.
    if (!reach) return ShigenGridTable(region, no, buzai.Members(), buzai.Kidori(), species);
    TTable table = ShigenGridTable(region, no, reach->Logs, buzai.Members(), buzai.Kidori(), species);
    // The title names the radius because the rows alone do not show that the logs are a sum over
    // several municipalities.
    table.Title += QStringLiteral("（%1km圏）").arg(reach->Km);
    return table;
}

void TShigenForm::ShowSupplyChart()
{
    // The chart window is created on first use and then kept, owned by this window as its parent.
    if (!SupplyChart) {
        SupplyChart = new TTableChartForm(QStringLiteral("資源の状況（グラフ）  赤: 不足"),
                                          {0, {1, 2}, QStringLiteral("末口径級 (mm)"), QStringLiteral("本数 (本)"), {}, QStringLiteral("不足")},
                                          this);
        SupplyChart->resize(640, 420);
        // It is placed 8 px to the right of this window at creation only, so a position the user
        // gives it later is respected.
        SupplyChart->move(frameGeometry().right() + 8, y());
    }
    SupplyChart->ShowTable(SupplyTable(JushuRG->ItemIndex()));
    SupplyChart->show();
    SupplyChart->raise();
}

} // namespace tembrook
