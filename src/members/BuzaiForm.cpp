#include "members/BuzaiForm.h"

#include "members/BuzaiGrid.h"
#include "members/MembersWidgets.h"
#include "platform/Message.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace tembrook {

namespace {
constexpr int GridColumnWidth = 64; // px
} // namespace

TBuzaiForm::TBuzaiForm(const TRegion& region, int no, QWidget* parent)
    : QWidget(parent, Qt::Window), region(region), shichosonNo(no)
{
    setWindowTitle(QStringLiteral("必要部材の設定"));
    ApplyMemberWindowFlags(*this);
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 8));
    setFixedSize(424, 629);

    MemberSG = new TMembersGrid(MemberGridRowCount, MemberGridColumnCount, 1, MemberGridFixedColumns, this);
    MemberSG->SetDefaultSizes(GridColumnWidth, MemberGridRowHeight);
    MemberSG->SetEditableColumns({MemberCountColumn});
    MemberSG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemberSG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MemberSG->setGeometry(6, 6, MemberGridColumnCount * GridColumnWidth + 2 * MemberSG->frameWidth(), 617);

    JushuRG = new TMembersRadioGroup(QStringLiteral("樹 種"),
                              {QStringLiteral("カラマツ"), QStringLiteral("トドマツ"), QStringLiteral("ス     ギ")}, this);
    JushuRG->setGeometry(334, 6, 84, 96);
    ShigenBtn = new QPushButton(QStringLiteral("資源の確認"), this);
    ShigenBtn->setGeometry(334, 480, 84, 33);
    AbortBtn = new QPushButton(QStringLiteral("破棄して終了"), this);
    AbortBtn->setGeometry(334, 532, 84, 33);
    SaveBtn = new QPushButton(QStringLiteral("保存して終了"), this);
    SaveBtn->setGeometry(334, 584, 84, 33);

    connect(JushuRG, &TMembersRadioGroup::Click, this, &TBuzaiForm::JushuRGClick);
    connect(ShigenBtn, &QPushButton::clicked, this, &TBuzaiForm::ShigenBtnClick);
    connect(AbortBtn, &QPushButton::clicked, this, &TBuzaiForm::AbortBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TBuzaiForm::SaveBtnClick);
    connect(qApp, &QApplication::focusChanged, this, &TBuzaiForm::FocusChanged);
}

int TBuzaiForm::JushuIndex() const { return JushuRG->ItemIndex(); }

bool TBuzaiForm::Open()
{
    ApplyMemberWindowFlags(*this);
    if (!isVisible()) {
        if (!FormShow()) return false;
        loadedForShow = true;
    }
    show();
    raise();
    activateWindow();
    return true;
}

void TBuzaiForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) return; // restored from minimized: not a new showing
    if (loadedForShow) {
        loadedForShow = false;
        return;
    }
    // Shown without Open: load now, and take the window away again if that fails.
    if (!FormShow()) QTimer::singleShot(0, this, &QWidget::hide);
}

bool TBuzaiForm::FormShow()
{
    TBuzaiData loaded = data;
    const auto loadedOk = LoadBuzai(region, shichosonNo, loaded);
    if (!loadedOk) {
        ShowMessage(loadedOk.Error());
        return false;
    }
    data = loaded;
    shownSpecies = JushuIndex();
    for (int row = 7; row <= 10; ++row) MemberSG->SetRowHeight(row, 0);
    MemberSG->SetText(MemberGridText(data, shownSpecies));
    return true;
}

void TBuzaiForm::ShowSpecies(int species)
{
    shownSpecies = species;
    ForEachMemberSize([&](int j, int k, int l) {
        const int row = MemberRow(j, k, l);
        MemberSG->SetCell(MemberCountColumn, row, MemberCountText(data, species, j, k, l));
        MemberSG->SetCell(MemberCapacityColumn, row, MemberCapacityText(data, species, j, k, l));
    });
}

void TBuzaiForm::JushuRGClick()
{
    // Keep the shown species' edits first; a cell that is not a count keeps that species on screen.
    if (!MemberSGExit()) {
        JushuRG->SetItemIndex(shownSpecies);
        return;
    }
    chosenSpecies = JushuIndex();
    for (int row = 1; row <= 10; ++row) MemberSG->SetRowHeight(row, MemberRowHeight(row, chosenSpecies));
    ShowSpecies(JushuIndex());
}

bool TBuzaiForm::MemberSGExit()
{
    if (storing) return false;
    storing = true;
    MemberSG->CommitEdit();
    const auto column = ParseMemberColumn([this](int row) { return MemberSG->Cell(MemberCountColumn, row); });
    if (column) data.Members[static_cast<std::size_t>(shownSpecies)] = column.Value();
    else ShowMessage(column.Error());
    storing = false;
    return column.Ok();
}

void TBuzaiForm::SaveBtnClick()
{
    if (!MemberSGExit()) return;
    if (MembersFileChanged(region.Dir, data)) {
        const int choice = AskChoice(
            QStringLiteral("必要部材ファイル \"%1\" は、読み込んだ後に他のプログラムで変更されています.")
                .arg(QString::fromStdString(MembersFile(region.Dir, data.No).string())),
            {QStringLiteral("上書きする"), QStringLiteral("読み直す"), QStringLiteral("キャンセル")});
        if (choice == 1) FormShow(); // the other program's counts replace this window's edits
        if (choice != 0) return;
    }
    // On failure the window stays open with the user's edits; the old file is untouched.
    const auto saved = SaveMembers(region.Dir, data);
    if (!saved) {
        ShowMessage(saved.Error());
        return;
    }
    close();
}

void TBuzaiForm::AbortBtnClick() { close(); }

void TBuzaiForm::ShigenBtnClick()
{
    if (!MemberSGExit()) return; // the resource table would show stale counts
    if (showShigen) showShigen();
}

void TBuzaiForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) MemberSGExit();
}

void TBuzaiForm::FocusChanged(QWidget* old, QWidget* now)
{
    const auto inGrid = [this](QWidget* w) { return w && (w == MemberSG || MemberSG->isAncestorOf(w)); };
    // Losing the focus to another window is handled as the window's deactivation.
    if (inGrid(old) && now && !inGrid(now)) MemberSGExit();
}

} // namespace tembrook
