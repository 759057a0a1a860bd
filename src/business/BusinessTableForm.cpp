/*
 * Lays out the business table window and wires its controls to the filter and the model. Data runs
 * from the model through the filter to the table view; the controls change only the filter, except
 * the woodshed box, which also clears the model's figures and asks the owner for new ones. A row
 * made current by the user goes out as BusinessChosen, while SelectBusiness moves the current row
 * without that signal. The count label is refreshed after each filter change and each model reset.
 */
#include "business/BusinessTableForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tembrook {

TBusinessTableForm::TBusinessTableForm(const TRegion& region, QWidget* parent)
    : QWidget(parent), model(region), filter(this)
{
    setWindowTitle(QStringLiteral("事業体の表"));
    filter.setSourceModel(&model);

    KindCombo = new QComboBox(this);
    // The item data holds the kind, with -1 for no restriction, since list positions are one ahead
    // of the kind numbers.
    KindCombo->addItem(QStringLiteral("すべての種別"), -1);
    for (int k = 0; k < KindCount; ++k) KindCombo->addItem(KindName(k), k);
    TextEdit = new QLineEdit(this);
    TextEdit->setPlaceholderText(QStringLiteral("名称・市町村・製品で絞り込み"));
    TextEdit->setClearButtonEnabled(true);
    WithinSpin = new QSpinBox(this);
    // The special text appears at the minimum value, so the minimum has to stay 0, the value that
    // the handler below reads as no limit.
    WithinSpin->setRange(0, 999);
    WithinSpin->setSingleStep(10);
    WithinSpin->setSuffix(QStringLiteral(" km 以内"));
    WithinSpin->setSpecialValueText(QStringLiteral("距離の制限なし"));
    WithinSpin->setToolTip(QStringLiteral("道路距離がこの値以内の事業体だけを表示 (0: 制限なし)"));
    CountLbl = new QLabel(this);
    WoodshedCB = new QCheckBox(QStringLiteral("集荷圏"), this);
    WoodshedCB->setToolTip(QStringLiteral("選んだ距離の圏内の森林から各事業体に集まる丸太の本数と、その圏を共有する同種の事業体の数を表示"));

    Table = new QTableView(this);
    Table->setModel(&filter);
    Table->setSortingEnabled(true);
    // Until a municipality is selected no row has a distance, so this sort leaves the rows in file
    // order.
    Table->sortByColumn(TBusinessTableModel::DistanceColumn, Qt::AscendingOrder);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setAlternatingRowColors(true);
    Table->verticalHeader()->hide();
    // A line of text and a little air: the style's default rows are half as tall again with the CJK font.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
    Table->horizontalHeader()->setStretchLastSection(true);
    // Widths and hiding apply to header sections, which exist only once the table has its model.
    Table->setColumnWidth(TBusinessTableModel::KindColumn, 90);
    Table->setColumnWidth(TBusinessTableModel::NameColumn, 200);
    Table->setColumnWidth(TBusinessTableModel::DistanceColumn, 70);
    Table->setColumnWidth(TBusinessTableModel::MunicipalityColumn, 90);
    Table->setColumnWidth(TBusinessTableModel::CatalogueColumn, 60);
    Table->setColumnWidth(TBusinessTableModel::SupplyColumn, 130);
    Table->setColumnWidth(TBusinessTableModel::PlantsColumn, 100);
    Table->setColumnWidth(TBusinessTableModel::PerPlantColumn, 100);
    ShowWoodshedColumns(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(KindCombo);
    bar->addWidget(TextEdit, 1);
    bar->addWidget(WithinSpin);
    bar->addWidget(WoodshedCB);
    bar->addWidget(CountLbl);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Table, 1);
    resize(720, 420);

    // Connected only after the widgets are filled: adding the first combo item already changes the
    // current index, and the handler would then use CountLbl before it is created.
    connect(KindCombo, &QComboBox::currentIndexChanged, this, [this] {
        filter.SetKind(KindCombo->currentData().toInt());
        ShowCount();
    });
    connect(TextEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter.SetText(text);
        ShowCount();
    });
    connect(WithinSpin, &QSpinBox::valueChanged, this, [this](int km) {
        // 0 lifts the limit, while 30 keeps the businesses up to and including 30 km.
        filter.SetWithinKm(km > 0 ? std::optional<double>(km) : std::nullopt);
        ShowCount();
    });
    connect(WoodshedCB, &QCheckBox::toggled, this, [this](bool on) {
        ShowWoodshedColumns(on);
        // Unticking drops the figures, so ticking again starts with empty columns until the
        // receiver of WoodshedsWanted supplies new ones.
        if (!on) model.SetWoodsheds(std::nullopt);
        emit WoodshedsWanted(on);
    });
    // The filter connected to this signal earlier, in setSourceModel. Qt calls slots in connection
    // order, so the filter has already dropped its old mapping when the count is read.
    connect(&model, &QAbstractItemModel::modelReset, this, &TBusinessTableForm::ShowCount);
    // setModel gives the table a new selection model, so this connection must come after it.
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (selecting || !current.isValid()) return;
        emit BusinessChosen(current.data(TBusinessTableModel::KindRole).toInt(),
                            current.data(TBusinessTableModel::IndexRole).toInt());
    });
    ShowCount();
}

void TBusinessTableForm::ShowWoodshedColumns(bool on)
{
    // Steps through the column numbers, so the woodshed columns must stay adjacent in the model.
    for (int c = TBusinessTableModel::SupplyColumn; c <= TBusinessTableModel::PerPlantColumn; ++c) Table->setColumnHidden(c, !on);
}

void TBusinessTableForm::ShowCount()
{
    CountLbl->setText(filter.CountText());
}

std::vector<TBusinessRow> TBusinessTableForm::ShownRows() const
{
    std::vector<TBusinessRow> shown;
    // Walks the filter's rows in display order and maps each one back to the model row it stands
    // for.
    for (int r = 0; r < filter.rowCount(); ++r) shown.push_back(model.RowAt(filter.mapToSource(filter.index(r, 0)).row()));
    return shown;
}

void TBusinessTableForm::SelectBusiness(int kind, int index)
{
    const int row = filter.RowOf(kind, index);
    // A business that is filtered out leaves the current row as it was.
    if (row < 0) return;
    // setCurrentIndex emits currentRowChanged before it returns, so the flag is up during the
    // handler. Without it, a selection made by the program would be reported as the user's choice.
    selecting = true;
    Table->selectionModel()->setCurrentIndex(filter.index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Table->scrollTo(filter.index(row, 0));
    selecting = false;
}

} // namespace tembrook
