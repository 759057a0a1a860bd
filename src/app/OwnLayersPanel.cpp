/*
 * Shows the plan model's layers as a checkable list with style controls and writes edits back as a
 * whole new layer list. The buttons and style controls go through Edit, the check boxes through
 * their own handler, and both end in SetLayers. The model's MapChanged signal then rebuilds the
 * list through Refill, which ends in ShowStyle. While the code itself sets widgets, the filling
 * flag is raised so that their signals are not taken for edits by the user.
 */
#include "app/OwnLayersPanel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tembrook {

namespace {
QIcon Swatch(QRgb rgb)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(QColor::fromRgb(rgb));
    return QIcon(pixmap);
}
} // namespace

TOwnLayersPanel::TOwnLayersPanel(TPlanModel& plan, QWidget* parent) : QWidget(parent), plan(plan)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* title = new QLabel(QStringLiteral("追加したレイヤ（上ほど手前）"));
    layout->addWidget(title);
    list = new QListWidget;
    list->setObjectName(QStringLiteral("OwnLayerList"));
    list->setMinimumHeight(list->fontMetrics().height() * 4);
    list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    layout->addWidget(list);

    auto* add = new QPushButton(QStringLiteral("追加..."));
    up = new QPushButton(QStringLiteral("上へ"));
    down = new QPushButton(QStringLiteral("下へ"));
    remove = new QPushButton(QStringLiteral("削除"));
    // Two short rows: the dock stays as narrow as the legend above it.
    auto* buttons = new QGridLayout;
    buttons->addWidget(add, 0, 0);
    buttons->addWidget(remove, 0, 1);
    buttons->addWidget(up, 1, 0);
    buttons->addWidget(down, 1, 1);
    layout->addLayout(buttons);

    colour = new QPushButton(QStringLiteral("色..."));
    width = new QDoubleSpinBox;
    width->setRange(OwnLayerMinWidthMm, OwnLayerMaxWidthMm);
    width->setSingleStep(0.1);
    width->setDecimals(2);
    width->setSuffix(QStringLiteral(" mm"));
    symbol = new QComboBox;
    // Items go in by enum value, so the box index is the symbol itself. Adding the first one
    // already changes the current index, which is why the signals are connected only further down.
    for (int s = 0; s < PointSymbolCount; ++s) symbol->addItem(PointSymbolName(static_cast<TPointSymbol>(s)));
    auto* style = new QFormLayout;
    style->addRow(QStringLiteral("色"), colour);
    style->addRow(QStringLiteral("線の幅"), width);
    style->addRow(QStringLiteral("点の記号"), symbol);
    layout->addLayout(style);

    connect(add, &QPushButton::clicked, this, &TOwnLayersPanel::AddRequested);
    // A higher index lies nearer the top of the map, so moving up adds one.
    connect(up, &QPushButton::clicked, this,
            [this] { Edit([](std::vector<TOwnLayer>& l, int i) { MoveOwnLayer(l, i, i + 1); }); });
    connect(down, &QPushButton::clicked, this,
            [this] { Edit([](std::vector<TOwnLayer>& l, int i) { MoveOwnLayer(l, i, i - 1); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { Edit([](std::vector<TOwnLayer>& l, int i) { l.erase(l.begin() + i); }); });
    connect(colour, &QPushButton::clicked, this, &TOwnLayersPanel::ChooseColour);
    connect(width, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        Edit([mm](std::vector<TOwnLayer>& l, int i) { l[std::size_t(i)].Style.WidthMm = float(mm); });
    });
    connect(symbol, &QComboBox::currentIndexChanged, this, [this](int s) {
        if (s >= 0)
            Edit([s](std::vector<TOwnLayer>& l, int i) { l[std::size_t(i)].Style.Symbol = static_cast<TPointSymbol>(s); });
    });
    connect(list, &QListWidget::currentRowChanged, this, &TOwnLayersPanel::ShowStyle);
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling) return;
        const int row = list->row(item);
        const bool shown = item->checkState() == Qt::Checked;
        std::vector<TOwnLayer> layers = this->plan.Layers();
        const int index = RowOf(row); // rows and layers map onto each other both ways
        // itemChanged reports other changes of an item too, so only a real difference in the check
        // state reaches the model.
        if (index < 0 || index >= int(layers.size()) || layers[std::size_t(index)].Shown == shown) return;
        layers[std::size_t(index)].Shown = shown;
        this->plan.SetLayers(layers);
    });
    connect(&plan, &TPlanModel::MapChanged, this, [this](const TMapState& now, const TMapState& before) {
        // Other map changes leave the rows and the selection alone.
        if (now.Layers != before.Layers) Refill();
    });
    Refill();
}

// Mirrors the index: with 3 layers, layer 0 is row 2 and layer 2 is row 0. The same sum turns a
// row back into a layer. The range is not checked here.
int TOwnLayersPanel::RowOf(int layer) const { return int(plan.Layers().size()) - 1 - layer; }

int TOwnLayersPanel::CurrentLayer() const
{
    const int row = list->currentRow();
    // Without this test row -1 would become the layer count, one past the last index: with 3
    // layers, 3 - 1 + 1 = 3.
    return row < 0 ? -1 : RowOf(row);
}

// Runs change on a copy of the layer list and hands the copy to the model. It is called only with
// a valid index, so change may use it without a check of its own.
void TOwnLayersPanel::Edit(const std::function<void(std::vector<TOwnLayer>&, int)>& change)
{
    if (filling) return;
    const int index = CurrentLayer();
    std::vector<TOwnLayer> layers = plan.Layers();
    if (index < 0 || index >= int(layers.size())) return;
    const std::size_t before = layers.size();
    // Follow the edited layer (it may have moved).
    const QString path = layers[std::size_t(index)].Path;
    change(layers, index);
    plan.SetLayers(layers);
    // A different count means the edited layer is gone and there is nothing to follow.
    if (layers.size() != before) return;
    for (int i = 0; i < int(layers.size()); ++i)
        if (layers[std::size_t(i)].Path == path) list->setCurrentRow(RowOf(i));
}

void TOwnLayersPanel::Refill()
{
    // Read first, because clear() loses the current row.
    const int kept = list->currentRow();
    filling = true;
    list->clear();
    const auto& layers = plan.Layers();
    for (int i = int(layers.size()) - 1; i >= 0; --i) {
        const TOwnLayer& layer = layers[std::size_t(i)];
        // A layer without Features keeps its row, marked as unreadable, so it can still be
        // selected and removed.
        auto* item = new QListWidgetItem(Swatch(layer.Style.Colour),
                                         layer.Features ? layer.Name : layer.Name + QStringLiteral("（読めません）"));
        item->setToolTip(layer.Path);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(layer.Shown ? Qt::Checked : Qt::Unchecked);
        list->addItem(item);
    }
    // Keeps the row number, not the layer: after row 2 of 3 is removed, clamp(2, 0, 1) selects row
    // 1. A kept -1 becomes row 0.
    if (list->count() > 0) list->setCurrentRow(std::clamp(kept, 0, list->count() - 1));
    filling = false;
    // An empty list selects no row, so the controls are updated directly instead of waiting for
    // currentRowChanged.
    ShowStyle();
}

void TOwnLayersPanel::ShowStyle()
{
    const int index = CurrentLayer();
    const bool any = index >= 0 && index < int(plan.Layers().size());
    for (QWidget* w : std::initializer_list<QWidget*>{up, down, remove, colour, width, symbol}) w->setEnabled(any);
    if (!any) return;
    const TOwnLayer& layer = plan.Layers()[std::size_t(index)];
    // Of 3 layers, index 2 cannot go up and index 0 cannot go down.
    up->setEnabled(index + 1 < int(plan.Layers().size()));
    down->setEnabled(index > 0);
    // Refill's row change can lead here with the flag already raised; restoring the old value
    // keeps it raised until Refill is done.
    const bool wasFilling = filling;
    filling = true;
    // Unguarded, this would send the width back through Edit, rounded to the box's two decimals.
    width->setValue(layer.Style.WidthMm);
    symbol->setCurrentIndex(static_cast<int>(layer.Style.Symbol));
    colour->setIcon(Swatch(layer.Style.Colour));
    filling = wasFilling;
}

void TOwnLayersPanel::ChooseColour()
{
    const int index = CurrentLayer();
    if (index < 0 || index >= int(plan.Layers().size())) return;
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(plan.Layers()[std::size_t(index)].Style.Colour), this,
                                                 QStringLiteral("レイヤの色"), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid()) return;
    // rgb() sets the alpha byte to 0xFF and the mask clears it, so pure red is stored as
    // 0x00FF0000.
    Edit([rgb = chosen.rgb() & 0xFFFFFFu](std::vector<TOwnLayer>& l, int i) { l[std::size_t(i)].Style.Colour = rgb; });
}

} // namespace tembrook
