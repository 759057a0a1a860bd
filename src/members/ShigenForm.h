#pragma once
#include "export/Table.h"
#include "model/Region.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tembrook {

class TBuzaiForm;
class TMembersRadioGroup;
class TMembersGrid;
class TTableChartForm;

// The resource of a reach: the logs of every municipality within the main
// window's reach of no, summed, and that reach in km; nullopt when they could
// not be predicted (the provider has said why).
struct TReachResource {
    TKeibetsuNum Logs{};
    int Km = 0;
};
using TReachResourceSource = std::function<std::optional<TReachResource>(int no)>;

// "資源の状況": predicted logs per diameter class against the logs the member
// requirements of the requirement window would consume. Writes nothing.
class TShigenForm : public QWidget {
    Q_OBJECT
public:
    // The requirements are those of the requirement window; before it has loaded
    // any, the window shows municipality no (0 = none) until SetMunicipality names another.
    TShigenForm(const TRegion& region, TBuzaiForm& buzai, int no, QWidget* parent = nullptr);
    void SetMunicipality(int no) { shichosonNo = no; }
    // Where "圏域" takes its resource from; without one the choice stays on the own municipality.
    void SetReachSource(TReachResourceSource source) { reachSource = std::move(source); }

    // Shows the window (each new showing follows the requirement window's species).
    void Open();

    // Handlers.
    void FormShow();
    void JushuRGClick();
    void QuitBtnClick();
    void RefreshTable(int species);
    void SupplyRGClick();
    // Supply against requirement per diameter class as bars, shortages in red (from the grid's context menu).
    void ShowSupplyChart();
    // The grid's rows for species, with shortages as alerts.
    TTable SupplyTable(int species) const;

    TMembersRadioGroup* JushuRG;
    // Resource from the own municipality (0, the default) or from its reach (1).
    TMembersRadioGroup* SupplyRG;
    QLabel* SupplyLbl;
    TMembersGrid* ShigenSG;
    QPushButton* UpdateBtn;
    QPushButton* QuitBtn;
    TTableChartForm* SupplyChart = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int ShownNumber() const;
    // The resource the grid compares with: the own municipality's logs or the reach's.
    TKeibetsuNum Resource();

    TReachResourceSource reachSource;
    std::optional<TReachResource> reach; // of the last refresh, when the reach is chosen

    const TRegion& region;
    TBuzaiForm& buzai;
    int shichosonNo = 0;
};

} // namespace tembrook
