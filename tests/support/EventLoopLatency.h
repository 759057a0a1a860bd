#pragma once
// How long this thread's event loop leaves a 5 ms timer waiting while some
// work runs elsewhere: the widest gap between ticks, less the time the
// thread waited for a core within it (a busy machine delays every thread,
// and that delay is the machine's, not the program's). The plain widest gap
// is kept too, for the record.
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace tembrook::testing {

// The time this thread has waited for a core since it started (ms; 0 where the kernel does not say).
inline qint64 ThreadRunQueueMs()
{
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toLongLong() / 1000000 : 0;
}

class TLatencyProbe {
public:
    // Counts the gaps only while counting() says so (the work runs).
    explicit TLatencyProbe(std::function<bool()> counting) : counting(std::move(counting))
    {
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            const qint64 gap = sinceTick.restart();
            const qint64 waited = ThreadRunQueueMs();
            if (this->counting()) {
                widestWall = std::max(widestWall, gap);
                widest = std::max(widest, gap - (waited - waitedAtTick));
            }
            waitedAtTick = waited;
        });
        waitedAtTick = ThreadRunQueueMs();
        sinceTick.start();
        ticker.start();
    }
    void Stop() { ticker.stop(); }
    qint64 WidestGap() const { return widest; }
    qint64 WidestWallGap() const { return widestWall; }

private:
    std::function<bool()> counting;
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 waitedAtTick = 0;
    qint64 widest = 0;
    qint64 widestWall = 0;
};

} // namespace tembrook::testing
