#pragma once
#include "business/BusinessLists.h"
#include "business/BusinessRows.h"
#include "business/BusinessWoodsheds.h"
#include "business/Kojo.h"
#include "chart/KoteiSchedule.h"
#include "export/Table.h"
#include "members/Buzai.h"
#include "model/Region.h"

#include <vector>

namespace tembrook {

// The tables the windows and the batch commands export, built from the region
// model as the windows fill their lists. Each row's source line is the list
// line that shows it. Names of kinds and species are the windows' words.

// The nearby list of the main window for the selection of `rows`: the three
// nearest of each of `kinds`, as KojoList writes them in blocks of five lines.
// A business no road reaches has the words NoRoadText() as its distance
// (null in JSON).
TTable NearbyListTable(const TRegion& region, const TBusinessRows& rows, const TKindChecks& kinds);
// The business table's rows as shown (filtered and sorted): kind, the business
// columns, the woodshed figures when given and the products; each row's source
// line is its place in the table.
TTable BusinessTableRows(const TRegion& region, const TBusinessRows& rows, const std::vector<TBusinessRow>& shown,
                         const TBusinessWoodsheds* woodsheds = nullptr);
// The kinds whose blocks the nearby list shows now (an export matches the list
// even after the check boxes changed).
TKindChecks ListedKinds(const TBusinessLists& lists);
// The kind the nearby-business window lists now; -1 before its first list.
int ListedKind(const TBusinessLists& lists);

// The nearby-business window's list of `kind` (KojoIchiranRows). Rows past the
// window's last line (80) are included with no source line.
TTable KindWindowTable(const TRegion& region, const TBusinessRows& rows, int kind, int limitKm);

// The product list of product kind `shubetsu` (0..10) as SeihinIchiran fills it
// (SeihinRows).
TTable SeihinListTable(const TRegion& region, const TBusinessRows& rows, int shubetsu);

// The member grid of municipality data.No for one species: every member size the
// grid offers that species (core-dried sizes for larch only), with the required and
// largest producible pieces. Source lines are grid rows. With everyRequired, a
// size the grid does not offer is listed too when a requirement file asks for
// it (the resource counts it all the same).
TTable MemberGridTable(const TRegion& region, const TBuzaiData& data, int species, bool everyRequired = false);

// The resource grid: per diameter class 6..21 (in mm) the predicted logs, the logs
// the requirements use and the use in % of the resource; a shortage (use without
// resource, or more than 100 %) is an alert cell. Source lines are grid rows.
TTable ShigenGridTable(const TRegion& region, int no, const TMembers& members, const TKidori& kidori, int species);
// The same grid against another resource (a reach's summed logs) for municipality no's requirements.
TTable ShigenGridTable(const TRegion& region, int no, const TKeibetsuNum& resource, const TMembers& members,
                       const TKidori& kidori, int species);

// The predicted logs of municipality no: one row per diameter class 0..28 (in mm)
// with a column per species.
TTable HarvestTable(const TRegion& region, int no);

// ---- The rows of the batch commands' text output ----
// check: "municipalities", "sub-compartments", "businesses" (one row per kind),
// "catalogues", "restricted" with their counts.
TTable CheckTable(const TRegion& region);
// predict: the 87 lines of the log file (species, diameter class in mm, logs).
TTable HarvestLogTable(const TRegion& region, int no);
// members: the 90 lines "s j k l count" of the largest producible pieces.
TTable CapMembersTable(const TRegion& region, int no, const TMembers& capMembers);
// chart: one row per bar (row key, first and last day, days, arrow 0/1).
TTable KoteiBarTable(const TRegion& region, int no, const std::vector<TKoteiBarSpec>& bars);

} // namespace tembrook
