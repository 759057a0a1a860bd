/*
 * Lets the user edit the required piece counts of one municipality, one species at a time, in a
 * grid beside the capacities. Counts pass through three stages: the grid cells of the shown
 * species, data.Members for all species, and savedMembers, which mirrors the last load or save.
 * MemberSGExit moves the cells into data and has to succeed before the species changes or the file
 * is written. Unsaved edits are whatever differs between these stages. FormShow refills all of
 * them at a new showing, and closing asks about unsaved edits unless the user chose to discard.
 */
#include "members/BuzaiForm.h"

#include "members/BuzaiGrid.h"
#include "members/MemberCountEditor.h"
#include "members/MembersWidgets.h"
#include "platform/Message.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QEvent>
#include <QFont>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace tembrook {

namespace {
constexpr int GridColumnWidth = 64; // px
} // namespace

// The region is kept by reference, so it must outlive the window; each load reads its current log
// counts.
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
    HintLbl = new QLabel(this);
    HintLbl->setGeometry(334, 110, 84, 200);
    HintLbl->setWordWrap(true);
    HintLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette hint = HintLbl->palette();
    hint.setColor(QPalette::WindowText, OverMaximumText());
    HintLbl->setPalette(hint);

    MemberSG->setItemDelegateForColumn(
        MemberCountColumn,
        new TMemberCountDelegate(
            [this](int row) {
                const auto size = MemberSizeOfRow(row);
                return size ? MemberAt(data.capMembers[static_cast<std::size_t>(shownSpecies)], size->Kind, size->Width,
                                       size->Depth)
                            : 0;
            },
            [this](const QString& reason) { HintLbl->setText(reason); },
            MemberSG));
    connect(MemberSG, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != MemberCountColumn) return;
        MarkOverMaximum(item->row());
        emit EditsChanged();
    });

    connect(JushuRG, &TMembersRadioGroup::Click, this, &TBuzaiForm::JushuRGClick);
    connect(ShigenBtn, &QPushButton::clicked, this, &TBuzaiForm::ShigenBtnClick);
    connect(AbortBtn, &QPushButton::clicked, this, &TBuzaiForm::AbortBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TBuzaiForm::SaveBtnClick);
    // This signal covers the whole application, so FocusChanged has to sort out the moves that
    // concern the grid.
    connect(qApp, &QApplication::focusChanged, this, &TBuzaiForm::FocusChanged);
}

int TBuzaiForm::JushuIndex() const { return JushuRG->ItemIndex(); }

// Loads before showing, so a failed read never brings up an empty window. If the window is already
// visible it is only brought to the front: its edits stay, and a municipality set in the meantime
// waits for the next showing.
bool TBuzaiForm::Open()
{
    ApplyMemberWindowFlags(*this);
    if (!isVisible()) {
        if (!FormShow()) return false;
        // Must be set before show(), which delivers the show event that consumes it; otherwise the
        // data would be loaded twice.
        loadedForShow = true;
    }
    show();
    raise();
    activateWindow();
    return true;
}

// Covers a showing that did not come through Open. A failed load hides the window through a zero
// timer, after the current show handling has finished.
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
    // Copied before a plan's counts are laid over data.Members, so that those counts differ from
    // savedMembers and are treated as unsaved.
    savedMembers = data.Members;
    if (planMembers && planNo == data.No) data.Members = *planMembers;
    planMembers.reset(); // taken over by the window
    shownSpecies = JushuIndex();
    for (int row = 7; row <= 10; ++row) MemberSG->SetRowHeight(row, 0);
    MemberSG->SetText(MemberGridText(data, shownSpecies));
    HintLbl->clear();
    ShowTitle();
    return true;
}

void TBuzaiForm::ShowTitle()
{
    // Names the municipality whose requirement file the window edits.
    const QString name = IsMunicipality(data.No) ? region.ShichosonData[static_cast<std::size_t>(data.No)].Name : QString();
    setWindowTitle(name.isEmpty() ? QStringLiteral("必要部材の設定") : QStringLiteral("必要部材の設定 - ") + name);
}

// Colours a count above the capacity of the shown species and leaves the number itself alone. With
// a capacity of 25, a count of 25 stays plain and 26 is marked. Text that is no count is not
// marked, and empty brushes bring back the normal look.
void TBuzaiForm::MarkOverMaximum(int row)
{
    QTableWidgetItem* cell = MemberSG->item(row, MemberCountColumn);
    const auto size = MemberSizeOfRow(row);
    if (!cell || !size) return;
    const int capacity =
        MemberAt(data.capMembers[static_cast<std::size_t>(shownSpecies)], size->Kind, size->Width, size->Depth);
    const auto count = ParseMemberCount(cell->text());
    const bool over = count && *count > capacity;
    // Changing a cell's colours or tooltip also raises itemChanged, whose handler would call this
    // method again and announce an edit.
    const QSignalBlocker blocker(MemberSG); // colours are no edit
    cell->setForeground(over ? QBrush(OverMaximumText()) : QBrush());
    cell->setBackground(over ? QBrush(OverMaximumBackground()) : QBrush());
    cell->setToolTip(over ? QStringLiteral("最大量(本) %1 を超えています").arg(capacity) : QString());
}

bool TBuzaiForm::HasUnsavedEdits()
{
    if (!isVisible()) return false;
    // Text still in an open cell editor must reach the cell first, or the comparison below would
    // miss it.
    MemberSG->CommitEdit();
    const auto column = ParseMemberColumn([this](int row) { return MemberSG->Cell(MemberCountColumn, row); });
    // A cell that is no count is an edit too.
    if (!column || column.Value() != data.Members[static_cast<std::size_t>(shownSpecies)]) return true;
    // The shown species matches data here, so what is left to find are edits stored earlier, such
    // as those of another species.
    return data.Members != savedMembers;
}

bool TBuzaiForm::ResolveUnsavedEdits()
{
    if (!HasUnsavedEdits()) return true;
    const QString name = IsMunicipality(data.No) ? region.ShichosonData[static_cast<std::size_t>(data.No)].Name : QString();
    const int choice = AskChoice(QStringLiteral("%1 の必要部材の変更は保存されていません. 保存しますか?").arg(name),
                                 {QStringLiteral("保存"), QStringLiteral("破棄"), QStringLiteral("キャンセル")});
    if (choice == 0) {
        // A cell that is no count stops the save, and the caller is told not to go on.
        if (!MemberSGExit()) return false;
        const auto saved = SaveMembers(region.Dir, data);
        if (!saved) {
            ShowMessage(saved.Error());
            return false;
        }
        // From here the edits count as saved, so a close that follows asks nothing.
        savedMembers = data.Members;
        return true;
    }
    if (choice == 1) {
        DiscardEdits();
        return true;
    }
    return false;
}

// Only stores the counts; a window already on screen does not change. FormShow picks them up at
// the next load if the municipality matches.
void TBuzaiForm::SetPlanMembers(int no, std::optional<TMembers> members)
{
    planNo = no;
    planMembers = std::move(members);
}

std::optional<TMembers> TBuzaiForm::EditedMembers(int no)
{
    if (isVisible() && data.No == no) {
        MemberSG->CommitEdit();
        TMembers shown = data.Members;
        const auto column = ParseMemberColumn([this](int row) { return MemberSG->Cell(MemberCountColumn, row); });
        // If a cell is no count, the shown species falls back to its last stored counts, and no
        // message appears. Nothing is written to data here.
        if (column) shown[static_cast<std::size_t>(shownSpecies)] = column.Value();
        if (shown != savedMembers) return shown;
        return std::nullopt;
    }
    if (planMembers && planNo == no) return planMembers;
    return std::nullopt;
}

void TBuzaiForm::DiscardEdits()
{
    // All species go back, though only the shown one needs redrawing; the others are read from
    // data when chosen.
    data.Members = savedMembers;
    ShowSpecies(shownSpecies);
}

void TBuzaiForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // EditedMembers answers differently for a hidden window, so listeners have to ask again.
    emit EditsChanged();
}

void TBuzaiForm::closeEvent(QCloseEvent* event)
{
    if (!discarding && !ResolveUnsavedEdits()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TBuzaiForm::ShowSpecies(int species)
{
    // Set before the cells are filled, because MarkOverMaximum takes its capacity from
    // shownSpecies.
    shownSpecies = species;
    ForEachMemberSize([&](int j, int k, int l) {
        const int row = MemberRow(j, k, l);
        MemberSG->SetCell(MemberCountColumn, row, MemberCountText(data, species, j, k, l));
        MemberSG->SetCell(MemberCapacityColumn, row, MemberCapacityText(data, species, j, k, l));
        MarkOverMaximum(row);
    });
}

// The radio group already shows the new species while the grid still holds the old one. Storing
// must therefore come before ShowSpecies, which moves shownSpecies on and overwrites the cells.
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
    // The message box below deactivates the window, and changeEvent then calls this method again.
    // The guard ends that inner call, which would otherwise open a second box for the same bad
    // cell.
    if (storing) return false;
    storing = true;
    MemberSG->CommitEdit();
    const auto column = ParseMemberColumn([this](int row) { return MemberSG->Cell(MemberCountColumn, row); });
    // All or nothing: one bad cell leaves the stored counts of the whole species as they were.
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
        // Only overwriting goes on to the save. After a reload or a cancel the window stays open.
        if (choice != 0) return;
    }
    // On failure the window stays open with the user's edits; the old file is untouched.
    const auto saved = SaveMembers(region.Dir, data);
    if (!saved) {
        ShowMessage(saved.Error());
        return;
    }
    // Has to precede close(), since closeEvent would otherwise find unsaved edits and ask about
    // them.
    savedMembers = data.Members;
    close();
}

void TBuzaiForm::AbortBtnClick()
{
    // The button says what it does: no question.
    discarding = true;
    // close() runs closeEvent before it returns, so the flag covers just this one closing. It is
    // reset because the same window is shown again later.
    close();
    discarding = false;
}

void TBuzaiForm::ShigenBtnClick()
{
    if (!MemberSGExit()) return; // the resource table would show stale counts
    // Calling an empty std::function would throw, so without a handler the button only stores the
    // counts.
    if (showShigen) showShigen();
}

void TBuzaiForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Leaving for another window stores the counts, so readers of Data() see what was typed. A
    // window being hidden is left out.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) MemberSGExit();
}

void TBuzaiForm::FocusChanged(QWidget* old, QWidget* now)
{
    // Cell editors are descendants of the grid, so moving between a cell and its editor does not
    // count as leaving.
    const auto inGrid = [this](QWidget* w) { return w && (w == MemberSG || MemberSG->isAncestorOf(w)); };
    // Losing the focus to another window is handled as the window's deactivation.
    if (inGrid(old) && now && !inGrid(now)) MemberSGExit();
}

} // namespace tembrook
