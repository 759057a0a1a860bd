/*
 * Runs PredictHarvestLogs in runner jobs and brings the results back in two steps: the worker part
 * computes into its own variables, and the delivery it returns writes KeibetsuNum, marks the logs
 * and emits the signals. Predict tracks its job ids in selections, while Load keeps its jobs in
 * loads together with the callers waiting for them. When a job ends, JobFinished tells the two
 * apart by id, reports a failure and answers the waiters.
 */
#include "supply/HarvestJobs.h"

#include <QStringList>
#include <algorithm>

namespace tembrook {

THarvestJobs::THarvestJobs(TRegion& region, THarvestSettings settings, TJobRunner& runner, QObject* parent)
    : QObject(parent), region(region), settings(std::move(settings)), runner(runner)
{
    connect(&runner, &TJobRunner::Finished, this, &THarvestJobs::JobFinished);
}

void THarvestJobs::Predict(int no)
{
    if (!IsMunicipality(no)) return;
    // Partial sums would pass for a prediction: zeros until it arrives, unless
    // this session has the municipality's prediction already.
    if (!logs.IsLoaded(no)) region.ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum = {};
    // A selection job that has started is left to finish and its logs are still stored; one still
    // queued is cancelled. The id may belong to a job that ended long ago, so IsActive is asked
    // first.
    if (waitingSelection != 0 && runner.IsActive(waitingSelection) && !runner.IsRunning(waitingSelection))
        runner.Cancel(waitingSelection);
    const TShichoson& town = region.ShichosonData[static_cast<std::size_t>(no)];
    const QPointer<THarvestJobs> self(this);
    waitingSelection = runner.Start(
        QStringLiteral("%1(#%2)の収穫予測").arg(town.Name).arg(no),
        [&region = region, settings = settings, no, self](TJobControl& control) -> TJobDelivery {
            TStatusPanels status;
            // Connected without a receiver object, so the lambda runs directly on the worker that
            // emits. status is local to the job, so the connection ends with it.
            QObject::connect(&status, &TStatusPanels::Changed, [&control](int panel, const QString& text) {
                if (panel == 1) control.Progress(text);
            });
            const THarvestPrediction prediction = PredictHarvestLogs(region, no, status, settings);
            return [self, no, prediction] {
                // self is null when the object went before the delivery ran; the result is then
                // discarded.
                if (!self) return;
                self->region.ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum = prediction.Logs;
                self->logs.MarkLoaded(no);
                emit self->Predicted(no);
                if (!prediction.CacheNotKept.isEmpty()) emit self->CacheNotKept(prediction.CacheNotKept);
            };
        });
    selections.push_back(waitingSelection);
}

bool THarvestJobs::AllLoaded(const std::vector<int>& numbers) const
{
    return std::all_of(numbers.begin(), numbers.end(), [this](int no) { return !IsMunicipality(no) || logs.IsLoaded(no); });
}

void THarvestJobs::Load(const std::vector<int>& numbers, QObject* context, std::function<void(bool complete)> then)
{
    // Invalid, loaded and repeated numbers drop out: {5, 3, 5, 8} with 8 loaded leaves {5, 3}.
    std::vector<int> pending;
    for (int no : numbers)
        if (IsMunicipality(no) && !logs.IsLoaded(no) && std::find(pending.begin(), pending.end(), no) == pending.end())
            pending.push_back(no);
    if (pending.empty()) {
        if (then) then(true);
        return;
    }
    // std::includes needs both ranges sorted, and Numbers keeps this order. A job for {2, 3, 5}
    // takes on a request for {3, 5}, while {3, 9} starts a job of its own. A job being cancelled
    // is passed over, since its waiters would be told false.
    std::sort(pending.begin(), pending.end());
    for (auto& [id, load] : loads)
        if (!runner.IsCancelling(id) && std::includes(load.Numbers.begin(), load.Numbers.end(), pending.begin(), pending.end())) {
            load.Waiters.push_back(TWaiter{context, std::move(then)});
            return;
        }
    const QPointer<THarvestJobs> self(this);
    // Shared by the delivery, which sets it, and the entry in loads, where JobFinished reads it.
    auto complete = std::make_shared<bool>(false);
    const int id = runner.Start(
        QStringLiteral("圏域の収穫予測"),
        [&region = region, settings = settings, pending, self, complete](TJobControl& control) -> TJobDelivery {
            std::vector<std::pair<int, TKeibetsuNum>> predicted;
            QStringList errors;
            QString cacheNotKept;
            TStatusPanels status; // each municipality's own texts stay here: the progress says how far the load is
            int done = 0;
            for (int no : pending) {
                // What is cached so far is whole: a log is written only after both books ran.
                if (control.Cancelled()) return {};
                // One municipality's failure is caught here so that the rest are still predicted;
                // an exception leaving the job would keep the delivery from storing those already
                // made.
                try {
                    const THarvestPrediction prediction = PredictHarvestLogs(region, no, status, settings);
                    predicted.emplace_back(no, prediction.Logs);
                    if (cacheNotKept.isEmpty()) cacheNotKept = prediction.CacheNotKept;
                } catch (const std::exception& e) {
                    errors << QString::fromUtf8(e.what());
                }
                control.Progress(QStringLiteral(" 圏域の収穫予測 %1 / %2").arg(++done).arg(pending.size()));
            }
            return [self, predicted = std::move(predicted), errors, cacheNotKept, complete] {
                if (!self) return;
                for (const auto& [no, logs] : predicted) {
                    self->region.ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum = logs;
                    self->logs.MarkLoaded(no);
                }
                if (!cacheNotKept.isEmpty()) emit self->CacheNotKept(cacheNotKept);
                if (!errors.isEmpty()) emit self->Failed(errors.join(u'\n'));
                *complete = errors.isEmpty();
            };
        });
    loads[id] = TLoadJob{std::move(pending), {TWaiter{context, std::move(then)}}, complete};
}

void THarvestJobs::JobFinished(int id, TJobEnd end, const QString& message)
{
    if (const auto selection = std::find(selections.begin(), selections.end(), id); selection != selections.end()) {
        selections.erase(selection);
        if (end == TJobEnd::Failed) emit Failed(message);
        return;
    }
    const auto found = loads.find(id);
    // An id in neither list belongs to another user of the runner.
    if (found == loads.end()) return;
    // Copied and erased before the waiters run, because a waiter may call Load again and change
    // loads.
    const TLoadJob load = found->second;
    loads.erase(found);
    if (end == TJobEnd::Failed) emit Failed(message);
    for (const TWaiter& waiter : load.Waiters)
        if (waiter.Then && waiter.Context) waiter.Then(end == TJobEnd::Done && *load.Complete);
}

} // namespace tembrook
