#pragma once
// The window's harvest predictions as jobs on the job runner: the selection's
// own, and those of many municipalities at once (reaches, woodsheds, the
// harvest map, the report). The books run on workers that only read the
// region; the logs are stored into it on the runner's thread.
#include "harvest/PredictHarvest.h"
#include "model/Region.h"
#include "platform/JobRunner.h"
#include "supply/HarvestLogs.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tembrook {

class THarvestJobs : public QObject {
    Q_OBJECT
public:
    // region is read by the workers and written here on the runner's thread;
    // both it and runner must outlive this object's jobs (the runner joins them).
    THarvestJobs(TRegion& region, THarvestSettings settings, TJobRunner& runner, QObject* parent = nullptr);

    // The selection's prediction of municipality no: its logs are zeros until
    // Predicted(no). A request made while another selection's prediction waits
    // for a worker replaces it.
    void Predict(int no);

    // Makes the predictions of numbers available in the region. When all are
    // loaded already, then(true) runs at once; otherwise one job predicts the
    // missing ones and then(complete) follows on this thread: false when some
    // failed (Failed has said why) or the job was cancelled. A load whose
    // missing municipalities a load under way already covers waits for that one
    // instead of predicting them twice. Nothing is called once context (not
    // null) is gone.
    void Load(const std::vector<int>& numbers, QObject* context, std::function<void(bool complete)> then);
    // Whether every municipality of numbers holds its prediction.
    bool AllLoaded(const std::vector<int>& numbers) const;

    THarvestLogs& Logs() { return logs; }

signals:
    // The logs of no are in the region now.
    void Predicted(int no);
    // A prediction failed; message says what, for a message box.
    void Failed(const QString& message);
    // A computed prediction could not be kept in the log cache.
    void CacheNotKept(const QString& message);

private:
    struct TWaiter {
        QPointer<QObject> Context;
        std::function<void(bool)> Then;
    };
    struct TLoadJob {
        std::vector<int> Numbers; // what the job predicts, sorted
        std::vector<TWaiter> Waiters;
        std::shared_ptr<bool> Complete; // set by the job's delivery
    };
    void JobFinished(int id, TJobEnd end, const QString& message);

    TRegion& region;
    THarvestSettings settings;
    TJobRunner& runner;
    THarvestLogs logs;
    int waitingSelection = 0; // the selection's job, while it may still be replaced
    std::map<int, TLoadJob> loads;
    std::vector<int> selections; // ids of selection jobs under way
};

} // namespace tembrook
