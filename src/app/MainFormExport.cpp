// The main window's exports: every list and the member grid get a context menu
// (CSV, .xlsx) and Ctrl+C; the nearby list's menu opens the harvest chart.
#include "app/MainForm.h"

#include "business/BusinessTableForm.h"
#include "business/KojoForm.h"
#include "business/BusinessListView.h"
#include "business/SeihinForm.h"
#include "export/RegionTables.h"
#include "export/TableChartForm.h"
#include "export/TableExportMenu.h"
#include "members/BuzaiForm.h"
#include "members/MembersWidgets.h"
#include "platform/Message.h"

#include <QTableView>

namespace tembrook {

namespace {
// Export and Ctrl+C on a line list whose rows `table` builds.
TTableExport* InstallListExport(TBusinessListView* list, std::function<TTable()> table)
{
    return new TTableExport(list, [table]() -> std::optional<TTable> { return table(); },
                            [list, table] { return LineSelectionText(*list, table()); });
}
} // namespace

void TMainForm::InstallExports()
{
    auto* nearby = NearbyExport = InstallListExport(
        Info2Mem, [this] { return NearbyListTable(*region, session->Selection().Rows, ListedKinds(lists)); });
    nearby->AddMenuAction(QStringLiteral("収穫予測のグラフ..."), [this] { ShowHarvestChart(); });

    // The business table exports what it shows, in its order; Ctrl+C copies the current row.
    const auto businessTable = [this] {
        const auto& woodsheds = BusinessTable->Model().Woodsheds();
        return BusinessTableRows(*region, BusinessTable->Model().Rows(), BusinessTable->ShownRows(),
                                 woodsheds ? &*woodsheds : nullptr);
    };
    BusinessTableExport = new TTableExport(BusinessTable->Table, [businessTable]() -> std::optional<TTable> { return businessTable(); },
                                           [this, businessTable] {
                                               const int row = BusinessTable->Table->currentIndex().row();
                                               return row < 0 ? QString() : TableLinesTabSeparated(businessTable(), row, row);
                                           });

    InstallListExport(KojoForm->KojoMem, [this] {
        return KindWindowTable(*region, session->Selection().Rows, ListedKind(lists),
                               lists.KojoMemLimitKm);
    });
    InstallListExport(SeihinForm->SeihinMem,
                      [this] { return SeihinListTable(*region, session->Selection().Rows, lists.SeihinRGIndex); });

    // The member grid exports what it shows, typed counts included (not yet stored).
    BuzaiForm->MemberSG->setSelectionMode(QAbstractItemView::ContiguousSelection);
    new TTableExport(
        BuzaiForm->MemberSG,
        [this]() -> std::optional<TTable> {
            BuzaiForm->MemberSG->CommitEdit();
            const auto typed = ParseMemberColumn([this](int row) { return BuzaiForm->MemberSG->Cell(MemberCountColumn, row); });
            if (!typed) {
                ShowMessage(typed.Error());
                return std::nullopt;
            }
            TBuzaiData shown = BuzaiForm->Data();
            const int species = BuzaiForm->JushuIndex();
            shown.Members[static_cast<std::size_t>(species)] = typed.Value();
            return MemberGridTable(*region, shown, species);
        },
        [this] { return GridSelectionText(*BuzaiForm->MemberSG); });

    // The chart follows every selection, also one whose prediction fails or that clears the selection
    // (connected after the prediction, so it runs after it).
    connect(session.get(), &TSelectionController::SelectionChanged, this, [this] { RefreshHarvestChart(); });
}

void TMainForm::ShowHarvestChart()
{
    if (!HarvestChart) {
        HarvestChart = new TTableChartForm(QStringLiteral("収穫予測グラフ"),
                                           {0, {1, 2, 3}, QStringLiteral("末口径級 (mm)"), QStringLiteral("予測本数 (本)"),
                                            {SpeciesBarRgb.begin(), SpeciesBarRgb.end()}},
                                           this);
        HarvestChart->move(x() + 40, y() + 380);
    }
    HarvestChart->ShowTable(HarvestTable(*region, session->ShichosonNo()));
    HarvestChart->show();
    HarvestChart->raise();
}

void TMainForm::RefreshHarvestChart()
{
    if (HarvestChart && HarvestChart->isVisible()) HarvestChart->ShowTable(HarvestTable(*region, session->ShichosonNo()));
}

} // namespace tembrook
