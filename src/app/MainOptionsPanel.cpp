// The options pane (設定): which kinds the map shows, the reach, the circle and
// names, and the buttons of the window's commands, one column laid out by layouts.
#include "app/MainForm.h"

#include "canvas/DrawingDialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace tembrook {

namespace {
const QColor MoneyGreen(192, 220, 192);
// The designed column's buttons are 101 px wide at the least; wider where a caption needs it.
constexpr int ButtonWidth = 101;

QPushButton* Button(QWidget* parent, QBoxLayout* column, const QString& name, const QString& caption, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(ButtonWidth, height);
    column->addWidget(button);
    return button;
}

QCheckBox* CheckBox(QWidget* parent, QBoxLayout* column, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(true);
    column->addWidget(box);
    return box;
}
} // namespace

void TMainForm::CreateSettingPanel()
{
    SettingPnl = new QFrame(this);
    // Named as the fields are, so tests find the controls without reaching into the window.
    SettingPnl->setObjectName(QStringLiteral("SettingPnl"));
    SettingPnl->setAutoFillBackground(true);
    QPalette green = SettingPnl->palette();
    green.setColor(QPalette::Window, MoneyGreen);
    SettingPnl->setPalette(green);
    auto* column = new QVBoxLayout(SettingPnl);
    column->setContentsMargins(8, 10, 8, 7);
    column->setSpacing(3);
    // Taller than the pane's content, the pane keeps its controls at the top.
    column->setAlignment(Qt::AlignTop);

    KojoPnl = new QFrame(SettingPnl);
    KojoPnl->setObjectName(QStringLiteral("KojoPnl"));
    KojoPnl->setFrameShape(QFrame::Panel);
    KojoPnl->setFrameShadow(QFrame::Raised);
    auto* kinds = new QVBoxLayout(KojoPnl);
    kinds->setContentsMargins(8, 8, 6, 8);
    kinds->setSpacing(6);
    Label2 = new QLabel(QStringLiteral("対象事業体の選択"), KojoPnl);
    kinds->addWidget(Label2);
    kinds->addSpacing(2);
    for (int k = 0; k < KindCount; ++k) {
        QCheckBox* box = CheckBox(KojoPnl, kinds, QStringLiteral("KojoCB%1").arg(k), KindCaption[static_cast<std::size_t>(k)]);
        KojoCB[static_cast<std::size_t>(k)] = box;
        connect(box, &QCheckBox::toggled, plan.get(), [this, k](bool on) { plan->SetKindShown(k, on); });
    }
    column->addWidget(KojoPnl);
    column->addSpacing(3);

    CircleCB = CheckBox(SettingPnl, column, QStringLiteral("CircleCB"), QStringLiteral("圏域の円表示"));
    connect(CircleCB, &QCheckBox::toggled, plan.get(), &TPlanModel::SetCircleShown);
    column->addSpacing(6);
    // One item per radius of the region, the box as tall as they need.
    const TReachRadii& radii = region->Radii;
    KenikiRG = new QGroupBox(QStringLiteral("距離の指定"), SettingPnl);
    KenikiRG->setObjectName(QStringLiteral("KenikiRG"));
    auto* items = new QVBoxLayout(KenikiRG);
    items->setContentsMargins(8, 0, 8, 2);
    items->setSpacing(0);
    for (int i = 0; i < radii.Count(); ++i) {
        auto* item = new QRadioButton(QStringLiteral("%1km").arg(radii.Km(i)), KenikiRG);
        item->setObjectName(QStringLiteral("ReachItem%1").arg(i));
        items->addWidget(item);
        ReachItems.push_back(item);
        connect(item, &QRadioButton::toggled, plan.get(), [this, km = radii.Km(i)](bool on) {
            if (on) plan->SetReachKm(km);
        });
    }
    ReachItems[static_cast<std::size_t>(radii.IndexOf(plan->Map().ReachKm).value_or(radii.DefaultIndex()))]->setChecked(true);
    column->addWidget(KenikiRG);
    column->addSpacing(2);
    MouseCB = CheckBox(SettingPnl, column, QStringLiteral("MouseCB"), QStringLiteral("市町村名の表示"));
    connect(MouseCB, &QCheckBox::toggled, plan.get(), &TPlanModel::SetNamesShown);
    column->addSpacing(6);
    // The controls show the plan model whoever changed it (an opened plan).
    connect(plan.get(), &TPlanModel::MapChanged, this, [this](const TMapState& now) {
        for (std::size_t k = 0; k < KojoCB.size(); ++k) KojoCB[k]->setChecked(now.Kinds[k]);
        if (const auto item = region->Radii.IndexOf(now.ReachKm)) ReachItems[static_cast<std::size_t>(*item)]->setChecked(true);
        CircleCB->setChecked(now.Circle);
        MouseCB->setChecked(now.Names);
    });

    // The designed captions wrap at the button's width; the lines are given here.
    CatalogBtn = Button(SettingPnl, column, QStringLiteral("CatalogBtn"), QStringLiteral("製品カタログ\nの一覧"), 49);
    BuzaiBtn = Button(SettingPnl, column, QStringLiteral("BuzaiBtn"), QStringLiteral("部材の指定"), 49);
    KoteiBtn = Button(SettingPnl, column, QStringLiteral("KoteiBtn"), QStringLiteral("工程表の表示"), 48);
    AllZelmoraBtn = Button(SettingPnl, column, QStringLiteral("AllZelmoraBtn"), QStringLiteral("全市町村\n収穫予測の\n事前計算"), 57);
    CaptureBtn = Button(SettingPnl, column, QStringLiteral("CaptureBtn"), QStringLiteral("キャプチャー"), 48);
    QuitBtn = Button(SettingPnl, column, QStringLiteral("QuitBtn"), QStringLiteral("終      了"), 57);
    connect(CatalogBtn, &QPushButton::clicked, this, &TMainForm::CatalogBtnClick);
    connect(BuzaiBtn, &QPushButton::clicked, this, &TMainForm::BuzaiBtnClick);
    connect(KoteiBtn, &QPushButton::clicked, this, &TMainForm::KoteiBtnClick);
    connect(AllZelmoraBtn, &QPushButton::clicked, this, &TMainForm::AllZelmoraBtnClick);
    connect(CaptureBtn, &QPushButton::clicked, this, &TMainForm::CaptureBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &TMainForm::QuitBtnClick);

    // Side by side, sharing the column's width, so the pane stays narrow; their tooltips name them whole.
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    const auto rowButton = [this, row](const QString& name, const QString& caption, int width) {
        auto* button = new QPushButton(caption, SettingPnl);
        button->setObjectName(name);
        button->setMinimumWidth(width);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(button, width);
        return button;
    };
    ExportBtn = rowButton(QStringLiteral("ExportBtn"), QStringLiteral("出力"), 31);
    PrintBtn = rowButton(QStringLiteral("PrintBtn"), QStringLiteral("印刷"), 31);
    ReportBtn = rowButton(QStringLiteral("ReportBtn"), QStringLiteral("報告書"), 37);
    column->addLayout(row);
    ReportBtn->setToolTip(QStringLiteral("市町村の報告書 (プレビュー, PDF, 印刷)  Ctrl+R"));
    connect(ReportBtn, &QPushButton::clicked, this, &TMainForm::ReportBtnClick);
    ExportBtn->setToolTip(QStringLiteral("マップの出力 (%1)  Ctrl+E").arg(DrawingFormatNames(QStringLiteral(", "))));
    PrintBtn->setToolTip(QStringLiteral("マップの印刷  Ctrl+P"));
    connect(ExportBtn, &QPushButton::clicked, this, &TMainForm::ExportBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TMainForm::PrintBtnClick);
    SettleSettingPanel();
}

void TMainForm::AddSettingButton(QPushButton* button)
{
    static_cast<QBoxLayout*>(SettingPnl->layout())->addWidget(button);
    SettleSettingPanel();
}

void TMainForm::SettleSettingPanel()
{
    // Placed now, not at the first showing: the pane's size and its controls' places are read before it shows.
    SettingPnl->resize(SettingPnl->sizeHint().expandedTo(SettingPnl->size()));
    for (QWidget* w : {static_cast<QWidget*>(SettingPnl), static_cast<QWidget*>(KojoPnl), static_cast<QWidget*>(KenikiRG)}) {
        w->layout()->invalidate();
        w->layout()->activate();
    }
}

} // namespace tembrook
