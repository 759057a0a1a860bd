// The main window's saved plans: what the window holds as a plan, opening one
// (refused whole when its region is missing), saving, recent plans and the title.
#include "app/MainForm.h"

#include "app/RegionFolder.h"
#include "chart/KoteiForm.h"
#include "members/BuzaiForm.h"
#include "members/MembersWidgets.h"
#include "platform/Message.h"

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
constexpr int RecentCount = 8;
const QString PlanFilter = QStringLiteral("Tembrook 計画 (*.tembrook)");

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}
} // namespace

TPlan TMainForm::CurrentPlan()
{
    TPlan plan;
    plan.RegionDir = std::filesystem::absolute(region->Dir).lexically_normal();
    plan.Shichoson = session->ShichosonNo();
    plan.KenikiIndex = session->State().ReachIndex;
    plan.Kinds = session->State().Kinds;
    plan.Chakko = chosenStart.value_or(QDate());
    plan.Jushu = BuzaiForm ? BuzaiForm->JushuIndex() : 0;
    if (IsMunicipality(plan.Shichoson)) {
        if (BuzaiForm) plan.Members = BuzaiForm->EditedMembers(plan.Shichoson);
        const std::filesystem::path file = MembersFile(region->Dir, plan.Shichoson);
        if (!plan.Members && std::filesystem::exists(file)) {
            if (auto saved = ReadMembers(file)) plan.Members = saved.Value();
        }
    }
    return plan;
}

bool TMainForm::OpenPlanFile(const QString& file)
{
    const auto plan = ReadPlan(file.toStdString());
    if (!plan) {
        ShowMessage(plan.Error());
        return false;
    }
    return ApplyPlan(plan.Value(), file);
}

bool TMainForm::ApplyPlan(const TPlan& plan, const QString& file)
{
    // Everything is checked before anything changes.
    if (!SameFolder(plan.RegionDir, region->Dir)) {
        const QString dir = QString::fromStdString(plan.RegionDir.string());
        if (!CheckRegionFolder(plan.RegionDir).Complete()) {
            ShowMessage(QStringLiteral("計画 \"%1\" の地域フォルダ \"%2\" がないか、地域のファイルがそろっていません. 何も変更しませんでした.")
                            .arg(QFileInfo(file).fileName(), dir));
            return false;
        }
        // One region per window: the other region opens in a program of its own.
        const int choice = AskChoice(QStringLiteral("計画 \"%1\" は別の地域 \"%2\" のものです. その地域で新しいウィンドウを開きますか?")
                                         .arg(QFileInfo(file).fileName(), dir),
                                     {QStringLiteral("開く"), QStringLiteral("キャンセル")});
        if (choice == 0)
            QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("--plan"), file});
        return false;
    }
    if (const auto fits = CheckPlanFitsRegion(plan, region->Municipalities, file.toStdString()); !fits) {
        ShowMessage(fits.Error());
        return false;
    }
    if (!LeaveMunicipality() || !LeavePlan()) return false;
    for (int k = 0; k < KindCount; ++k) KojoCB[static_cast<std::size_t>(k)]->setChecked(plan.Kinds[static_cast<std::size_t>(k)]);
    KenikiItems[static_cast<std::size_t>(plan.KenikiIndex)]->setChecked(true);
    chosenStart = plan.Chakko.isValid() ? std::optional<QDate>(plan.Chakko) : std::nullopt;
    if (KoteiForm) KoteiForm->SetPlannedStart(chosenStart);
    if (BuzaiForm) {
        BuzaiForm->JushuRG->SetItemIndex(plan.Jushu);
        BuzaiForm->SetPlanMembers(plan.Shichoson, plan.Members);
    }
    SelectNumber(plan.Shichoson);
    planFile = QFileInfo(file).absoluteFilePath();
    savedPlan = CurrentPlan();
    RememberRecentPlan(planFile);
    RefreshTitle();
    return true;
}

bool TMainForm::SavePlanTo(const QString& file)
{
    if (BuzaiForm) BuzaiForm->MemberSG->CommitEdit();
    const TPlan plan = CurrentPlan();
    const auto written = WritePlan(file.toStdString(), plan);
    if (!written) {
        ShowMessage(written.Error());
        return false;
    }
    planFile = QFileInfo(file).absoluteFilePath();
    savedPlan = plan;
    RememberRecentPlan(planFile);
    RefreshTitle();
    return true;
}

void TMainForm::OpenPlanClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("計画を開く"), PlanFolder(), PlanFilter, nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (!file.isEmpty()) OpenPlanFile(file);
}

bool TMainForm::SavePlanClick()
{
    if (planFile.isEmpty()) return SavePlanAsClick();
    return SavePlanTo(planFile);
}

bool TMainForm::SavePlanAsClick()
{
    const int no = session->ShichosonNo();
    const QString suggested =
        (IsMunicipality(no) ? region->ShichosonData[static_cast<std::size_t>(no)].Name : QStringLiteral("計画")) +
        QStringLiteral(".tembrook");
    QFileDialog dialog(this, QStringLiteral("名前を付けて計画を保存"), PlanFolder(), PlanFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromLatin1(PlanSuffix));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(planFile.isEmpty() ? suggested : planFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SavePlanTo(dialog.selectedFiles().front());
}

QString TMainForm::PlanFolder() const
{
    if (!planFile.isEmpty()) return QFileInfo(planFile).absolutePath();
    const QStringList recent = RecentPlans();
    if (!recent.isEmpty()) return QFileInfo(recent.front()).absolutePath();
    return QString::fromStdString(region->Dir.string());
}

QStringList TMainForm::RecentPlans() const
{
    return userSettings->value(RecentKey).toStringList();
}

void TMainForm::RememberRecentPlan(const QString& file)
{
    QStringList recent = RecentPlans();
    recent.removeAll(file);
    recent.prepend(file);
    while (recent.size() > RecentCount) recent.removeLast();
    userSettings->setValue(RecentKey, recent);
    emit RecentPlansChanged();
}

bool TMainForm::PlanModified()
{
    return !planFile.isEmpty() && CurrentPlan() != savedPlan;
}

void TMainForm::RefreshTitle()
{
    const QString& base = baseTitle;
    if (planFile.isEmpty()) {
        setWindowTitle(base);
        setWindowModified(false);
        return;
    }
    setWindowTitle(QFileInfo(planFile).fileName() + QStringLiteral("[*] - ") + base);
    setWindowModified(PlanModified());
}

bool TMainForm::LeavePlan()
{
    if (!PlanModified()) return true;
    const int choice = AskChoice(QStringLiteral("計画 \"%1\" の変更は保存されていません. 保存しますか?").arg(QFileInfo(planFile).fileName()),
                                 {QStringLiteral("保存"), QStringLiteral("破棄"), QStringLiteral("キャンセル")});
    if (choice == 0) return SavePlanClick();
    return choice == 1;
}

void TMainForm::InstallPlanTracking()
{
    // Whatever a plan holds marks the title when it changes.
    const auto refresh = [this] {
        if (!planFile.isEmpty()) RefreshTitle();
    };
    connect(session.get(), &TSelectionController::SelectionChanged, this, refresh);
    for (QCheckBox* box : KojoCB) connect(box, &QCheckBox::toggled, this, refresh);
    for (QRadioButton* item : KenikiItems) connect(item, &QRadioButton::toggled, this, refresh);
    connect(BuzaiForm->JushuRG, &TMembersRadioGroup::Click, this, refresh);
    connect(BuzaiForm->MemberSG, &QTableWidget::itemChanged, this, refresh);
    connect(KoteiForm, &TKoteiForm::ChakkoChosen, this, [this, refresh](const QDate& start) {
        chosenStart = start;
        refresh();
    });
}

} // namespace tembrook
