#pragma once
#include "export/Table.h"
#include "model/Region.h"

#include <QWidget>

class QPushButton;

namespace tembrook {

class TBuzaiForm;
class TMembersRadioGroup;
class TMembersGrid;
class TTableChartForm;

// "資源の状況": predicted logs per diameter class against the logs the member
// requirements of the requirement window would consume. Writes nothing.
class TShigenForm : public QWidget {
    Q_OBJECT
public:
    // The requirements are those of the requirement window; before it has loaded
    // any, the window shows municipality no (0 = none) until SetShichoson names another.
    TShigenForm(const TRegion& region, TBuzaiForm& buzai, int no, QWidget* parent = nullptr);
    void SetShichoson(int no) { shichosonNo = no; }

    // Shows the window (each new showing follows the requirement window's species).
    void Open();

    // Handlers.
    void FormShow();
    void JushuRGClick();
    void QuitBtnClick();
    void RefreshTable(int species);
    // Supply against requirement per diameter class as bars, shortages in red (from the grid's context menu).
    void ShowSupplyChart();
    // The grid's rows for species, with shortages as alerts.
    TTable SupplyTable(int species) const;

    TMembersRadioGroup* JushuRG;
    TMembersGrid* ShigenSG;
    QPushButton* UpdateBtn;
    QPushButton* QuitBtn;
    TTableChartForm* SupplyChart = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int ShownNumber() const;

    const TRegion& region;
    TBuzaiForm& buzai;
    int shichosonNo = 0;
};

} // namespace tembrook
