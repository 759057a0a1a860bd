/*
 * Shows the wood supply within a road distance of one municipality as tables in tabs, with
 * controls for colouring the map by predicted logs. ShowSupply sets the centre no and the radius
 * km, Refresh asks the loader for the predictions the reach needs, and ShowTables fills the title
 * and the first two grids from the region. The woodshed grid depends on km and the chosen kind and
 * has its own refresh. Grids and exports call the same table functions, which read the current
 * state.
 */
#include "supply/SupplyForm.h"

#include "export/RegionTables.h"
#include "export/TableExportMenu.h"
#include "export/TableWriters.h"
#include "platform/Message.h"
#include "platform/RememberedFolder.h"
#include "supply/SupplyTables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>
#include <set>

namespace tembrook {

// Rebuilds the grid from scratch and hands it ownership of the new items. A row shorter than the
// column list leaves its remaining cells empty, and surplus cells are ignored.
void ShowTableInGrid(QTableWidget& grid, const TTable& table)
{
    grid.clear();
    grid.setColumnCount(static_cast<int>(table.Columns.size()));
    grid.setRowCount(static_cast<int>(table.Rows.size()));
    QStringList headers;
    for (const TTableColumn& column : table.Columns) headers << column.Header();
    grid.setHorizontalHeaderLabels(headers);
    for (std::size_t r = 0; r < table.Rows.size(); ++r)
        for (std::size_t c = 0; c < table.Columns.size() && c < table.Rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(GroupedCellText(table.Columns[c], table.Rows[r][c]));
            if (table.Columns[c].IsNumber()) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid.setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    grid.resizeColumnsToContents();
}

TSupplyForm::TSupplyForm(const TRegion& region, TSupplyLoader loader, QWidget* parent)
    : QWidget(parent, Qt::Window), region(region), loader(std::move(loader))
{
    setWindowTitle(QStringLiteral("圏域の供給"));
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    TitleLbl = new QLabel(this);
    top->addWidget(TitleLbl, 1);
    KmRG = new QButtonGroup(this);
    // The button's id is the radius itself, so idClicked passes the new km directly and
    // KmRG->button(km) finds the button again.
    for (int k : region.Radii) {
        auto* button = new QRadioButton(QStringLiteral("%1km").arg(k), this);
        KmRG->addButton(button, k);
        top->addWidget(button);
    }
    km = region.Radii.DefaultKm();
    KmRG->button(km)->setChecked(true);
    layout->addLayout(top);

    // The main map coloured by the predicted logs of every municipality.
    auto* mapRow = new QHBoxLayout;
    HarvestMapCB = new QCheckBox(QStringLiteral("地図を予測丸太本数で塗る"), this);
    HarvestMapCB->setToolTip(QStringLiteral("メイン画面の地図を市町村ごとの予測丸太本数（5分位）で塗り分け、圏域の輪郭を重ねます"));
    MapSpeciesCB = new QComboBox(this);
    // The item data goes into the options, not the position: this entry stands at index 0 but
    // carries -1, and species s stands at index s + 1.
    MapSpeciesCB->addItem(QStringLiteral("全樹種"), -1);
    for (int s = 0; s < SpeciesCount; ++s) MapSpeciesCB->addItem(SpeciesName(s), s);
    MapFromCB = new QComboBox(this);
    MapToCB = new QComboBox(this);
    // Class c is labelled c * 20 mm, so class 5 reads 100mm. The first item added becomes current
    // by itself, so only the upper box needs setting afterwards to cover the full range.
    for (int c = 0; c < ClassCount; ++c) {
        MapFromCB->addItem(QStringLiteral("%1mm").arg(c * 20), c);
        MapToCB->addItem(QStringLiteral("%1mm").arg(c * 20), c);
    }
    MapToCB->setCurrentIndex(ClassCount - 1);
    mapRow->addWidget(HarvestMapCB);
    mapRow->addWidget(MapSpeciesCB);
    mapRow->addWidget(new QLabel(QStringLiteral("末口径"), this));
    mapRow->addWidget(MapFromCB);
    mapRow->addWidget(new QLabel(QStringLiteral("～"), this));
    mapRow->addWidget(MapToCB);
    mapRow->addStretch(1);
    layout->addLayout(mapRow);
    // Connected after the boxes are filled: adding the first item changes the current index, which
    // would otherwise emit HarvestMapChanged from the constructor.
    connect(HarvestMapCB, &QCheckBox::toggled, this, [this] { HarvestMapEdited(); });
    for (QComboBox* box : {MapSpeciesCB, MapFromCB, MapToCB})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { HarvestMapEdited(); });

    Pages = new QTabWidget(this);
    layout->addWidget(Pages, 1);
    ClassSG = AddGrid(QStringLiteral("径級別"), [this] { return ClassTable(); });
    SourceSG = AddGrid(QStringLiteral("供給元"), [this] { return SourceTable(); });

    auto* woodshedPage = new QWidget(this);
    auto* woodshedLayout = new QVBoxLayout(woodshedPage);
    KindCB = new QComboBox(woodshedPage);
    for (int kind = 0; kind < KindCount; ++kind) KindCB->addItem(KindName(kind));
    woodshedLayout->addWidget(KindCB);
    WoodshedSG = AddGrid(QStringLiteral("集荷圏"), [this] { return WoodshedTableShown(); }, woodshedPage);
    woodshedLayout->addWidget(WoodshedSG, 1);

    // idClicked follows a click, not setChecked, so ShowSupply can check a button without being
    // called again.
    connect(KmRG, &QButtonGroup::idClicked, this, [this](int k) { ShowSupply(no, k); });
    connect(KindCB, &QComboBox::currentIndexChanged, this, [this] { RefreshWoodsheds(); });
    connect(Pages, &QTabWidget::currentChanged, this, [this] {
        // The tab's page is the holder around KindCB and the grid, hence the comparison with the
        // grid's parent.
        if (Pages->currentWidget() == WoodshedSG->parentWidget()) RefreshWoodsheds();
    });
}

std::optional<THarvestMapOptions> TSupplyForm::HarvestMapShown() const
{
    if (!HarvestMapCB->isChecked()) return std::nullopt;
    THarvestMapOptions options;
    options.Species = MapSpeciesCB->currentData().toInt();
    options.FirstClass = MapFromCB->currentData().toInt();
    options.LastClass = MapToCB->currentData().toInt();
    return options;
}

void TSupplyForm::HarvestMapEdited()
{
    // A range the wrong way round is read from its lower end up.
    if (MapFromCB->currentIndex() > MapToCB->currentIndex()) {
        // Without the blocker this change would enter HarvestMapEdited again and emit twice. A
        // lower index of 10 (200mm) with an upper index of 5 (100mm) moves the upper one to 10,
        // leaving a single class.
        const QSignalBlocker block(MapToCB);
        MapToCB->setCurrentIndex(MapFromCB->currentIndex());
    }
    emit HarvestMapChanged(HarvestMapShown());
}

// Without a holder the grid is the tab's page itself; with one, the holder becomes the page and
// the caller places the grid in its layout. table is kept and called again for each export, so a
// file holds the state at that moment, not what the grid was last filled with.
QTableWidget* TSupplyForm::AddGrid(const QString& page, std::function<TTable()> table, QWidget* holder)
{
    auto* grid = new QTableWidget(holder ? holder : this);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->verticalHeader()->hide();
    auto* exporter = new TTableExport(grid, [table]() -> std::optional<TTable> { return table(); },
                                      [grid] { return GridSelectionText(*grid); });
    // The JSON document the batch command prints, for scripts that read the window's table.
    exporter->AddMenuAction(QStringLiteral("JSON に書き出す..."), [this, table] {
        const TTable t = table();
        const QString path = TTableExport::ChooseSavePath(this, t.Title + QStringLiteral(".json"),
                                                          QStringLiteral("JSON (*.json)"));
        if (path.isEmpty()) return;
        if (const auto written = WriteTableFile(t, TTableFile::Json, path.toStdString()); written)
            SaveFolder().Remember(path);
        else
            ShowMessage(written.Error());
    });
    Pages->addTab(holder ? holder : grid, page);
    return grid;
}

void TSupplyForm::ShowSupply(int number, int reachKm)
{
    no = number;
    km = reachKm;
    // reachKm may be a radius without a button; the tables use it all the same.
    if (auto* button = KmRG->button(km)) button->setChecked(true);
    Refresh();
    // The woodsheds can need the predictions of many reaches, so while their tab is hidden the
    // work waits until it is opened.
    if (Pages->currentWidget() == WoodshedSG->parentWidget()) RefreshWoodsheds();
}

void TSupplyForm::Refresh()
{
    if (!IsMunicipality(no)) {
        TitleLbl->setText(QStringLiteral("市町村が選択されていません"));
        // clear() removes cells and headers but keeps the row and column counts.
        ClassSG->clear();
        SourceSG->clear();
        return;
    }
    std::vector<int> numbers;
    for (const TReachMember& m : ReachSet(region, no, km)) numbers.push_back(m.No);
    // Numbers this request so that a late answer can be recognised: if request 4 is answered after
    // request 5 began, 4 no longer equals refreshes and the answer is dropped.
    const int refresh = ++refreshes;
    // The loader may answer before it returns, and the tables are then not filled a second time
    // below. The flag is shared because a later answer outlives this call.
    const auto answered = std::make_shared<bool>(false);
    // Without a loader the region's figures are taken as complete, and the title carries no note.
    loaded = !loader;
    if (loader) {
        loader(numbers, this, [this, refresh, answered](bool complete) {
            *answered = true;
            if (refresh != refreshes) return; // another municipality or radius by now
            loaded = complete;
            ShowTables();
        });
    }
    // Until the predictions are in, the sums of what is loaded, marked as incomplete.
    if (!*answered) ShowTables();
}

void TSupplyForm::ShowTables()
{
    // This sum serves the title; ClassTable and SourceTable work out the reach again from the same
    // no and km.
    const TReachSupply supply = ReachSupply(region, no, km);
    const TSpeciesLogs totals = SpeciesTotals(supply.Logs);
    TitleLbl->setText(QStringLiteral("%1（道路距離 %2km 未満の %3 市町村）  %4 %5本  %6 %7本  %8 %9本%10")
                          .arg(region.ShichosonData[static_cast<std::size_t>(no)].Name)
                          .arg(km)
                          .arg(supply.Members.size())
                          .arg(SpeciesName(0))
                          .arg(GroupedNumber(totals[0]))
                          .arg(SpeciesName(1))
                          .arg(GroupedNumber(totals[1]))
                          .arg(SpeciesName(2))
                          .arg(GroupedNumber(totals[2]))
                          .arg(loaded ? QString() : QStringLiteral("（予測できない市町村あり）")));
    ShowTableInGrid(*ClassSG, ClassTable());
    ShowTableInGrid(*SourceSG, SourceTable());
}

void TSupplyForm::RefreshWoodsheds()
{
    const int kind = KindCB->currentIndex();
    if (kind < 0) return;
    if (loader) {
        // Reaches overlap, so a set makes the loader's list name each municipality once. The
        // entries of Spec are counted from 1 to Num.
        std::set<int> needed;
        const TKojoList& list = region.Kojo[static_cast<std::size_t>(kind)];
        for (int i = 1; i <= list.Num; ++i)
            for (const TReachMember& m : ReachSet(region, list.Spec[i].ShichosonNo, km)) needed.insert(m.No);
        // Shown now from what is loaded, and again once the rest is in.
        loader({needed.begin(), needed.end()}, this, [this, kind](bool) {
            // An answer for a kind no longer chosen is dropped, since changing the kind started
            // its own refresh. km is read when the answer arrives, so the table shows the radius
            // chosen by then.
            if (KindCB->currentIndex() == kind) ShowTableInGrid(*WoodshedSG, WoodshedTableShown());
        });
    }
    ShowTableInGrid(*WoodshedSG, WoodshedTableShown());
}

// Computed anew on each call, so predictions stored since the last one are included.
TTable TSupplyForm::ClassTable() const { return SupplyClassTable(region, ReachSupply(region, no, km)); }

TTable TSupplyForm::SourceTable() const { return ContributionTable(region, ReachSupply(region, no, km)); }

TTable TSupplyForm::WoodshedTableShown() const { return WoodshedTable(region, KindCB->currentIndex(), km); }

} // namespace tembrook
