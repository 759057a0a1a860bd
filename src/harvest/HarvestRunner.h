#pragma once
#include "harvest/PredictHarvest.h"
#include "model/Region.h"

#include <QObject>
#include <QString>
#include <memory>

namespace tembrook {

// Runs the harvest prediction of the selected municipality on a worker thread
// and reports back by signals, on the thread that owns the runner, so the
// window never waits for the yield books. One prediction runs at a time; a
// request made while one runs replaces any request still waiting. The worker
// reads the region and never writes it: whoever hears Finished stores the logs.
class THarvestRunner : public QObject {
    Q_OBJECT
public:
    THarvestRunner(const TRegion& region, THarvestSettings settings, QObject* parent = nullptr);
    // Waits for the prediction under way (a request still waiting is dropped).
    ~THarvestRunner() override;
    THarvestRunner(const THarvestRunner&) = delete;
    THarvestRunner& operator=(const THarvestRunner&) = delete;

    // Predicts municipality no (1..179).
    void Start(int no);
    // Blocks until no request waits or runs; the signals of the finished ones
    // are then queued on the owner's thread.
    void WaitIdle();

signals:
    // Status panel texts of the run under way (progress in 1, the count in 2).
    void StatusChanged(int panel, const QString& text);
    // The predicted logs of municipality no.
    void Finished(int no, const tembrook::TKeibetsuNum& logs);
    // The prediction of no failed; message says what failed, for a message box.
    void Failed(int no, const QString& message);
    // A prediction was computed but its log could not be cached (after Finished).
    void CacheNotKept(const QString& message);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl;
};

} // namespace tembrook
