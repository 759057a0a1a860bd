// The main window's supply from the reach: the supply window and its button,
// the reach as the resource window's other source, and the predictions of
// many municipalities that both need.
#include "app/MainForm.h"

#include "business/BusinessTableForm.h"
#include "map/ReachMap.h"
#include "model/Reach.h"
#include "members/MembersWidgets.h"
#include "members/ShigenForm.h"
#include "platform/Message.h"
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

int TMainForm::SelectedKm() const
{
    return session->State().Km();
}

void TMainForm::InstallSupply()
{
    SupplyForm = new TSupplyForm(
        *region,
        [this](const std::vector<int>& numbers, QObject* context, std::function<void(bool)> then) {
            LoadHarvestLogs(numbers, context, std::move(then));
        },
        this);
    // A tool window of the main window, as the other secondary windows: it stays above it.
    SupplyForm->setWindowFlags((SupplyForm->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    SupplyForm->hide();
    SupplyForm->setObjectName(QStringLiteral("SupplyForm"));
    SupplyBtn = new QPushButton(QStringLiteral("圏域の供給"), SettingPnl);
    SupplyBtn->setObjectName(QStringLiteral("SupplyBtn"));
    SupplyBtn->setToolTip(QStringLiteral("選んだ距離の圏内の森林から得られる丸太と、その供給元"));
    AddSettingButton(SupplyBtn);
    connect(SupplyBtn, &QPushButton::clicked, this, &TMainForm::SupplyBtnClick);

    connect(session.get(), &TSelectionController::SelectionChanged, this, [this](int no) {
        if (SupplyForm->isVisible()) SupplyForm->ShowSupply(no, SelectedKm());
    });
    connect(plan.get(), &TPlanModel::MapChanged, this, [this](const TMapState& now, const TMapState& before) {
        if (now.ReachKm == before.ReachKm) return;
        if (SupplyForm->isVisible()) SupplyForm->ShowSupply(session->ShichosonNo(), now.Km());
        FillBusinessWoodsheds(now.Km());
    });

    // The business table's woodshed columns draw on every municipality's prediction.
    connect(BusinessTable, &TBusinessTableForm::WoodshedsWanted, this, [this](bool on) {
        if (!on) return;
        LoadHarvestLogs(EveryMunicipality(*region), BusinessTable, [this](bool complete) {
            if (!BusinessTable->WoodshedCB->isChecked()) return; // switched off meanwhile
            if (!complete) {
                BusinessTable->WoodshedCB->setChecked(false); // empties and hides the columns again
                return;
            }
            FillBusinessWoodsheds(SelectedKm());
        });
    });

    // The harvest map needs every municipality's prediction; the map follows
    // each new prediction while it is shown.
    // The predictions run as a job: the map switches once they are all in, and
    // a failure or a cancel unticks the box again.
    connect(SupplyForm, &TSupplyForm::HarvestMapChanged, this, [this](const std::optional<THarvestMapOptions>& options) {
        if (!options) {
            session->SetHarvestMap(std::nullopt);
            RefreshMap();
            return;
        }
        LoadHarvestLogs(EveryMunicipality(*region), SupplyForm, [this](bool complete) {
            // The latest options, or none when the box was unticked meanwhile.
            const auto shown = SupplyForm->HarvestMapShown();
            if (!complete && shown) {
                const QSignalBlocker block(SupplyForm->HarvestMapCB);
                SupplyForm->HarvestMapCB->setChecked(false);
            }
            session->SetHarvestMap(complete ? shown : std::nullopt);
            RefreshMap();
        });
    });
    connect(harvest.get(), &THarvestJobs::Predicted, this, [this] {
        FillBusinessWoodsheds(SelectedKm());
        if (const auto options = SupplyForm->HarvestMapShown(); options && session->State().Mode == TMapMode::Harvest) {
            session->SetHarvestMap(options);
            RefreshMap();
        }
    });

    // The reach's sum once its predictions are in; until then the own
    // municipality's, and the window refreshes when the job ends.
    ShigenForm->SetReachSource([this](int no) -> std::optional<TReachResource> {
        const int km = SelectedKm();
        std::vector<int> numbers;
        for (const TReachMember& m : ReachSet(*region, no, km)) numbers.push_back(m.No);
        if (harvest->AllLoaded(numbers)) return TReachResource{ClampedKeibetsu(ReachSupply(*region, no, km).Logs), km};
        LoadHarvestLogs(numbers, ShigenForm, [this](bool complete) {
            if (complete && ShigenForm->isVisible()) ShigenForm->RefreshTable(ShigenForm->JushuRG->ItemIndex());
        });
        return std::nullopt;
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
