// The main window's supply from the reach: the supply window and its button,
// the reach as the resource window's other source, and the predictions of
// many municipalities that both need.
#include "app/MainForm.h"

#include "business/BusinessTableForm.h"
#include "harvest/HarvestRunner.h"
#include "map/ReachMap.h"
#include "model/Reach.h"
#include "members/ShigenForm.h"
#include "platform/Message.h"
#include "platform/UiHooks.h"
#include "platform/UserMessages.h"
#include "supply/ReachSupply.h"
#include "supply/SupplyForm.h"
#include "supply/Woodshed.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace tembrook {

namespace {
std::vector<int> EveryMunicipality(const TRegion& region)
{
    std::vector<int> all;
    for (int m = 1; m <= region.Municipalities; ++m) all.push_back(m);
    return all;
}
} // namespace

bool TMainForm::LoadHarvestLogs(const std::vector<int>& numbers)
{
    TWaitCursor wait;
    const THarvestLoad load = harvestLogs.Load(*region, numbers, status, harvestSettings, [this](int done, int total, int) {
        status.Set(1, QStringLiteral(" 圏域の収穫予測 %1 / %2").arg(done).arg(total));
    });
    // Said once a session, as for the selection's own prediction.
    if (!load.CacheNotKept.isEmpty() && !harvestCacheWarned) {
        harvestCacheWarned = true;
        ShowMessage(load.CacheNotKept);
    }
    if (load.Errors.isEmpty()) return true;
    ShowMessage(load.Errors.join(u'\n'));
    return false;
}

bool TMainForm::LoadReachLogs(int no, int km)
{
    std::vector<int> numbers;
    for (const TReachMember& m : ReachSet(*region, no, km)) numbers.push_back(m.No);
    return LoadHarvestLogs(numbers);
}

int TMainForm::SelectedKm() const
{
    return session->State().Km();
}

void TMainForm::InstallSupply()
{
    SupplyForm = new TSupplyForm(*region, [this](const std::vector<int>& numbers) { return LoadHarvestLogs(numbers); }, this);
    // A tool window of the main window, as the other secondary windows: it stays above it.
    SupplyForm->setWindowFlags((SupplyForm->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    SupplyForm->hide();
    SupplyBtn = new QPushButton(QStringLiteral("圏域の供給"), SettingPnl);
    SupplyBtn->setGeometry(8, 685, 101, 23);
    SupplyBtn->setToolTip(QStringLiteral("選んだ距離の圏内の森林から得られる丸太と、その供給元"));
    SupplyBtn->show();
    connect(SupplyBtn, &QPushButton::clicked, this, &TMainForm::SupplyBtnClick);

    // The selection's own prediction counts as loaded (the harvest step above ran it).
    connect(session.get(), &TSelectionController::SelectionChanged, this, [this](int no) {
        harvestLogs.MarkLoaded(no);
        if (SupplyForm->isVisible()) SupplyForm->ShowSupply(no, SelectedKm());
    });
    connect(plan.get(), &TPlanModel::MapChanged, this, [this](const TMapState& now, const TMapState& before) {
        if (now.ReachIndex == before.ReachIndex) return;
        if (SupplyForm->isVisible()) SupplyForm->ShowSupply(session->ShichosonNo(), now.Km());
        FillBusinessWoodsheds(now.Km());
    });

    // The business table's woodshed columns draw on every municipality's prediction.
    connect(BusinessTable, &TBusinessTableForm::WoodshedsWanted, this, [this](bool on) {
        if (!on) return;
        if (!LoadHarvestLogs(EveryMunicipality(*region))) {
            BusinessTable->WoodshedCB->setChecked(false); // empties and hides the columns again
            return;
        }
        FillBusinessWoodsheds(SelectedKm());
    });

    // The harvest map needs every municipality's prediction; the map follows
    // each new prediction while it is shown.
    connect(SupplyForm, &TSupplyForm::HarvestMapChanged, this, [this](const std::optional<THarvestMapOptions>& options) {
        if (options) {
            if (!LoadHarvestLogs(EveryMunicipality(*region))) {
                const QSignalBlocker block(SupplyForm->HarvestMapCB);
                SupplyForm->HarvestMapCB->setChecked(false);
                session->SetHarvestMap(std::nullopt);
                return;
            }
        }
        session->SetHarvestMap(options);
        RefreshMap();
    });
    connect(harvest.get(), &THarvestRunner::Finished, this, [this] {
        FillBusinessWoodsheds(SelectedKm());
        if (const auto options = SupplyForm->HarvestMapShown(); options && session->State().Mode == TMapMode::Harvest) {
            session->SetHarvestMap(options);
            RefreshMap();
        }
    });

    ShigenForm->SetReachSource([this](int no) -> std::optional<TReachResource> {
        const int km = SelectedKm();
        if (!LoadReachLogs(no, km)) return std::nullopt;
        return TReachResource{ClampedKeibetsu(ReachSupply(*region, no, km).Logs), km};
    });
}

void TMainForm::FillBusinessWoodsheds(int km)
{
    if (!BusinessTable || !BusinessTable->WoodshedCB->isChecked()) return;
    BusinessTable->Model().SetWoodsheds(BusinessWoodsheds(*region, km));
}

void TMainForm::SupplyBtnClick()
{
    const int no = session->ShichosonNo();
    if (!IsMunicipality(no)) {
        ShowMessage(SelectMunicipalityFirstMessage());
        return;
    }
    SupplyForm->show();
    SupplyForm->raise();
    SupplyForm->ShowSupply(no, SelectedKm());
}

} // namespace tembrook
