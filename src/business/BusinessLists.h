#pragma once
#include "model/Region.h"
#include "business/BusinessListModel.h"

#include <QObject>
#include <QString>
#include <utility>
#include <vector>

namespace tembrook {

// The three clickable business lists, told apart by the click routine.
enum class TBusinessBox { Info2Mem, KojoMem, SeihinMem };

// Usable lines of the main window's nearby list.
constexpr int NearbyListLineCount = 24;
// Lines of the nearby-business window's list at the least (header and 80 rows); a longer list adds lines.
constexpr int KojoMemLineCount = 81;
// Lines of the product window's list (header and 27 rows); later matches are left out.
constexpr int SeihinMemLineCount = 28;

// Widget-free state of the business lists that the main window and the
// business windows show. The main window owns one instance beside the region;
// its list views show the models below and it follows the signals; the logic
// and the tests only touch this object.
//
// Line counts are the usable lines of each box (writes past them are ignored).
class TBusinessLists : public QObject {
    Q_OBJECT
public:
    // Nearby-business list of the main window: 24 lines, 0..23.
    TBusinessListModel Info2Mem{NearbyListLineCount, {QStringLiteral("近隣事業体の一覧")}};
    // Details box of the main window: 4 lines, line 1 always empty; line 0
    // stands for the business shown.
    TBusinessListModel Info3Mem{4, {QStringLiteral("指定事業体の詳細情報"), QString(), QString()}};
    // List of the nearby-business window TKojoForm: 81 lines, 0..80, more for a longer list.
    TBusinessListModel KojoMem{KojoMemLineCount};
    // List of the product window TSeihinForm: 28 lines, 0..27.
    TBusinessListModel SeihinMem{SeihinMemLineCount};
    // The markers the nearby-business window's list put on the map, which its closing takes away.
    std::vector<std::pair<int, int>> KojoMemMarks; // (municipality, kind)

    // KenikiRG item index KojoMem was last filled for (its distance limit).
    int KojoMemLimitKm = DefaultReachRadii.DefaultKm();
    // Product kind chosen in TSeihinForm's SeihinRG, 0..10 (ShubetsuName index).
    int SeihinRGIndex = 0;
    // Catalogue entry shown by the viewer, 1..500; 0 before the first load.
    int CatalogIndex = 0;
    // The catalogue entries of the business the details show, by entry 1..500.
    TFixedArray<bool, 1, MaxCatalogs> CatalogAble{};

    // Whether the details panel Info3Pnl is shown. Set it through
    // SetInfo3PnlVisible so the main window hears about it.
    bool Info3PnlVisible() const { return info3PnlVisible; }
    void SetInfo3PnlVisible(bool visible)
    {
        info3PnlVisible = visible;
        emit Info3PnlVisibleChanged(visible);
    }

signals:
    void Info3PnlVisibleChanged(bool visible);
    // Window requests, which the logic emits; the main window connects them
    // once the business windows exist (unanswered in tests and the batch).
    void ShowKojoForm();    // show TKojoForm and bring it to the front
    void CloseKojoForm();   // hide TKojoForm (it keeps its list)
    void ShowCatalogForm(); // show TCatalogForm (its show event loads the first catalogue)

private:
    bool info3PnlVisible = false;
};

} // namespace tembrook
