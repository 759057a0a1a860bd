// The main window's long work: the jobs' texts in the status bar, a cancel
// button beside them while any runs, and the predictions of many
// municipalities that reaches, woodsheds, the harvest map and the report need.
#include "app/MainForm.h"

#include "supply/ReachSupply.h"
#include "platform/Message.h"

#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <map>
#include <memory>

namespace tembrook {

void TMainForm::InstallJobStatus()
{
    CancelJobBtn = new QPushButton(QStringLiteral("中止"), InfoSB);
    CancelJobBtn->setToolTip(QStringLiteral("実行中の処理を中止"));
    CancelJobBtn->setFocusPolicy(Qt::NoFocus);
    InfoSB->addPermanentWidget(CancelJobBtn);
    CancelJobBtn->hide();
    connect(CancelJobBtn, &QPushButton::clicked, this, [this] {
        jobs->CancelAll();
        status.Set(1, status.Text(1) + QStringLiteral(" 中止(%1)").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    });
    // The button names what it would stop.
    auto titles = std::make_shared<std::map<int, QString>>();
    const auto showTitles = [this, titles] {
        QStringList shown;
        for (const auto& [id, title] : *titles) shown << title;
        CancelJobBtn->setToolTip(QStringLiteral("実行中の処理を中止: ") + shown.join(QStringLiteral(", ")));
        CancelJobBtn->setVisible(!titles->empty());
    };
    connect(jobs.get(), &TJobRunner::Started, this, [titles, showTitles](int id, const QString& title) {
        (*titles)[id] = title;
        showTitles();
    });
    connect(jobs.get(), &TJobRunner::Progress, this, [this](int, const QString& text) { status.Set(1, text); });
    connect(jobs.get(), &TJobRunner::Finished, this, [this, titles, showTitles](int id, TJobEnd end) {
        titles->erase(id);
        showTitles();
        // Borders asked for but never read: the menu says they are off.
        if (id == boundaryJob && end == TJobEnd::Cancelled) BordersAction->setChecked(false);
    });
}

void TMainForm::LoadHarvestLogs(const std::vector<int>& numbers, QObject* context, std::function<void(bool complete)> then)
{
    harvest->Load(numbers, context, std::move(then));
}

void TMainForm::LoadReachLogs(int no, int km, QObject* context, std::function<void(bool complete)> then)
{
    std::vector<int> numbers;
    for (const TReachMember& m : ReachSet(*region, no, km)) numbers.push_back(m.No);
    LoadHarvestLogs(numbers, context, std::move(then));
}

} // namespace tembrook
