// The main window's saved plans: what the window holds as a plan, opening one
// (refused whole when its region is missing), saving, recent plans and the title.
#include "app/MainForm.h"

#include "app/RegionFolder.h"
#include "business/CatalogForm.h"
#include "chart/KoteiForm.h"
#include "members/ShigenForm.h"
#include "members/BuzaiForm.h"
#include "members/MembersWidgets.h"
#include "canvas/XYImageView.h"
#include "gis/OwnLayerLoad.h"
#include "platform/Message.h"
#include "platform/RememberedFolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>

namespace tembrook {

namespace {
const QString RecentKey = QStringLiteral("Plans/Recent");
// A ninth plan pushes out the oldest.
constexpr int RecentCount = 8;
const QString PlanFilter = QStringLiteral("Tembrook 計画 (*.tembrook)");

// Asks the file system rather than comparing text, so two spellings of one folder, or a link to
// it, count as the same. An error, such as a missing folder, gives false instead of an exception.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}
} // namespace

TPlan TMainForm::CurrentPlan()
{
    return plan->Plan();
}

// The local plan is the result of reading the file and hides the window's model of the same name.
// A file that cannot be read is reported and leaves the window as it was.
bool TMainForm::OpenPlanFile(const QString& file)
{
    const auto plan = ReadPlan(file.toStdString());
    if (!plan) {
        ShowMessage(plan.Error());
        return false;
    }
    return ApplyPlan(plan.Value(), file);
}

// Returns true only when this window now holds the plan. The checks come first, then the questions
// that the user may cancel, and only then the replacement, so that a refusal at any point leaves
// the open plan in place.
bool TMainForm::ApplyPlan(const TPlan& opened, const QString& file)
{
    // Everything is checked before anything changes.
    if (!SameFolder(opened.RegionDir, region->Dir)) {
        const QString dir = QString::fromStdString(opened.RegionDir.string());
        if (!CheckRegionFolder(opened.RegionDir).Complete()) {
            ShowMessage(QStringLiteral("計画 \"%1\" の地域フォルダ \"%2\" がないか、地域のファイルがそろっていません. 何も変更しませんでした.")
                            .arg(QFileInfo(file).fileName(), dir));
            return false;
        }
        // One region per window: the other region opens in a program of its own.
        const int choice = AskChoice(QStringLiteral("計画 \"%1\" は別の地域 \"%2\" のものです. その地域で新しいウィンドウを開きますか?")
                                         .arg(QFileInfo(file).fileName(), dir),
                                     {QStringLiteral("開く"), QStringLiteral("キャンセル")});
        // Choice 0 is the first caption. The new process is detached, so it lives on when this
        // window closes.
        if (choice == 0)
            QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("--plan"), file});
        // False even when the other window was started, since this one still holds its old plan.
        return false;
    }
    if (const auto fits = CheckPlanFitsRegion(opened, *region, file.toStdString()); !fits) {
        ShowMessage(fits.Error());
        return false;
    }
    // Must come before Apply, because LeavePlan may still have to save the plan being replaced. If
    // leaving the municipality is refused, the question about saving isn't asked.
    if (!LeaveMunicipality() || !LeavePlan()) return false;
    for (QWidget* w : std::initializer_list<QWidget*>{CatalogForm, BuzaiForm, ShigenForm, KoteiForm})
        if (w) w->close();
    // The own layers read again from their files; one that cannot be read stays in the plan, undrawn.
    TPlan withLayers = opened;
    for (const QString& message : LoadOwnLayers(*region, withLayers.Layers)) ShowMessage(message);
    // The controls, the map and the secondary windows follow the model.
    plan->Apply(withLayers);
    // Replaces the folder path that came with the file by this window's own: started in /work,
    // "data/../region" becomes "/work/region".
    plan->SetRegionDir(std::filesystem::absolute(region->Dir).lexically_normal());
    MapImg->update();
    // Takes the plan from the model again, after the layers and the region folder went in, so that
    // what is recorded as saved is what the window now holds.
    plan->SetSaved(QFileInfo(file).absoluteFilePath(), CurrentPlan());
    RememberRecentPlan(plan->File());
    RefreshTitle();
    return true;
}

// Both save commands end here. If writing fails, the recorded file, the recent list and the title
// stay as they were, and the caller gets false.
bool TMainForm::SavePlanTo(const QString& file)
{
    // A cell still being edited has to be committed before CurrentPlan is read, or the value just
    // typed would be missing from the file.
    if (BuzaiForm) BuzaiForm->MemberSG->CommitEdit();
    TPlan saved = CurrentPlan();
    // The region folder as this window knows it, wherever the file goes.
    saved.RegionDir = std::filesystem::absolute(region->Dir).lexically_normal();
    const auto written = WritePlan(file.toStdString(), saved);
    if (!written) {
        ShowMessage(written.Error());
        return false;
    }
    // Records the very copy that was written, including the region folder set above.
    plan->SetSaved(QFileInfo(file).absoluteFilePath(), saved);
    SaveFolder().Remember(plan->File());
    RememberRecentPlan(plan->File());
    RefreshTitle();
    return true;
}

void TMainForm::OpenPlanClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("計画を開く"), SaveFolder().Start(PlanFolder()), PlanFilter, nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (!file.isEmpty()) OpenPlanFile(file);
}

// A plan without a file goes through the name dialog. False means nothing was saved, whether by
// cancelling or by a failed write; LeavePlan depends on that.
bool TMainForm::SavePlanClick()
{
    if (plan->File().isEmpty()) return SavePlanAsClick();
    return SavePlanTo(plan->File());
}

bool TMainForm::SavePlanAsClick()
{
    const int no = session->ShichosonNo();
    // The number is used as an index only after IsMunicipality has accepted it; with none selected
    // the suggestion is 計画.tembrook.
    const QString suggested =
        (IsMunicipality(no) ? region->ShichosonData[static_cast<std::size_t>(no)].Name : QStringLiteral("計画")) +
        QStringLiteral(".tembrook");
    QFileDialog dialog(this, QStringLiteral("名前を付けて計画を保存"), SaveFolder().Start(PlanFolder()), PlanFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromLatin1(PlanSuffix));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A plan that already has a file proposes its own name rather than the municipality's.
    dialog.selectFile(plan->File().isEmpty() ? suggested : QFileInfo(plan->File()).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SavePlanTo(dialog.selectedFiles().front());
}

// Tries the open plan's folder, then that of the latest recent plan, and last the region's folder,
// which is there even on a first run.
QString TMainForm::PlanFolder() const
{
    if (!plan->File().isEmpty()) return QFileInfo(plan->File()).absolutePath();
    const QStringList recent = RecentPlans();
    if (!recent.isEmpty()) return QFileInfo(recent.front()).absolutePath();
    return QString::fromStdString(region->Dir.string());
}

QStringList TMainForm::RecentPlans() const
{
    return userSettings->value(RecentKey).toStringList();
}

// Moves the file to the front: with A, B, C stored, remembering B gives B, A, C. Paths are
// compared as text, so callers pass the absolute path, or one file could appear twice.
void TMainForm::RememberRecentPlan(const QString& file)
{
    QStringList recent = RecentPlans();
    recent.removeAll(file);
    recent.prepend(file);
    while (recent.size() > RecentCount) recent.removeLast();
    userSettings->setValue(RecentKey, recent);
    // Emitted after the list is stored, because the menu refills itself by reading the setting
    // back.
    emit RecentPlansChanged();
}

bool TMainForm::PlanModified()
{
    return plan->Modified();
}

// A plan without a file shows the bare title and no modified mark.
void TMainForm::RefreshTitle()
{
    const QString& base = baseTitle;
    if (plan->File().isEmpty()) {
        setWindowTitle(base);
        setWindowModified(false);
        return;
    }
    // Qt shows the [*] as an asterisk while the window is modified and hides it otherwise, so the
    // title with the placeholder is set before the flag.
    setWindowTitle(QFileInfo(plan->File()).fileName() + QStringLiteral("[*] - ") + base);
    setWindowModified(PlanModified());
}

// Asks whether the open plan may be given up; true lets the caller go on. An unmodified plan
// passes without a question.
bool TMainForm::LeavePlan()
{
    if (!PlanModified()) return true;
    const int choice = AskChoice(QStringLiteral("計画 \"%1\" の変更は保存されていません. 保存しますか?").arg(QFileInfo(plan->File()).fileName()),
                                 {QStringLiteral("保存"), QStringLiteral("破棄"), QStringLiteral("キャンセル")});
    // Choosing to save counts only if the save succeeds: a cancelled name dialog or a failed write
    // keeps the plan open.
    if (choice == 0) return SavePlanClick();
    return choice == 1;
}

// Connects the model with the title and the secondary windows. BuzaiForm and KoteiForm are
// dereferenced here, so both must be created first.
void TMainForm::InstallPlanTracking()
{
    // Whatever a plan holds marks the title when it changes.
    connect(plan.get(), &TPlanModel::PlanChanged, this, [this] {
        if (!plan->File().isEmpty()) RefreshTitle();
    });

    // The member window and the model, both ways: its species and typed
    // requirements go into the model; a plan's reach the window's next showing.
    auto fromWindow = std::make_shared<bool>(false);
    connect(BuzaiForm->JushuRG, &TMembersRadioGroup::Click, plan.get(), [this] { plan->SetSpecies(BuzaiForm->JushuIndex()); });
    connect(plan.get(), &TPlanModel::SpeciesChanged, BuzaiForm, [this](int species) { BuzaiForm->JushuRG->SetItemIndex(species); });
    // The shared flag is up while the window's edits go into the model, so the model's change
    // signal isn't written back into the table the user is editing.
    connect(BuzaiForm, &TBuzaiForm::EditsChanged, plan.get(), [this, fromWindow] {
        if (*fromWindow) return;
        *fromWindow = true;
        plan->SetEditedMembers(BuzaiForm->EditedMembers(plan->Shichoson()));
        *fromWindow = false;
    });
    connect(plan.get(), &TPlanModel::EditedMembersChanged, BuzaiForm, [this, fromWindow] {
        // Only changes from elsewhere, such as an opened plan, get through to the window.
        if (!*fromWindow) BuzaiForm->SetPlanMembers(plan->Shichoson(), plan->EditedMembers());
    });

    // The process chart's start, both ways.
    connect(KoteiForm, &TKoteiForm::ChakkoChosen, plan.get(), [this](const QDate& start) { plan->SetStart(start); });
    connect(plan.get(), &TPlanModel::StartChanged, KoteiForm, &TKoteiForm::SetPlannedStart);
}

} // namespace tembrook
