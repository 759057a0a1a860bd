#pragma once
#include "harvest/BatchHarvest.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

namespace tembrook {

// The harvest prediction of the given municipalities on a worker thread, over
// a copy of the region so the window keeps using its own. Reports by signals on
// the thread that made it; destroying it stops after the municipality under way.
class TPrecomputeRun : public QObject {
    Q_OBJECT
public:
    TPrecomputeRun(const TRegion& region, THarvestSettings settings, std::vector<int> numbers, QObject* parent = nullptr);
    ~TPrecomputeRun() override;

    void Start(int jobs);

signals:
    void Progress(int done, int total);
    void Finished(int computed, const QStringList& errors);

private:
    std::unique_ptr<TRegion> copy;
    THarvestSettings settings;
    std::vector<int> numbers;
    std::atomic<bool> cancel{false};
    std::jthread worker;
};

} // namespace tembrook
