#include "map/MapCacheWriter.h"

#include "map/MapPicture.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace tembrook {

struct TMapCacheWriter::TImpl {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<QImage, std::filesystem::path>> queue;
    bool writing = false;
    bool stopping = false;
    std::thread worker;
};

TMapCacheWriter::TMapCacheWriter(QObject* parent) : QObject(parent), impl(std::make_unique<TImpl>())
{
    impl->worker = std::thread([this, d = impl.get()] {
        for (;;) {
            std::pair<QImage, std::filesystem::path> job;
            {
                std::unique_lock lock(d->mutex);
                d->changed.wait(lock, [d] { return d->stopping || !d->queue.empty(); });
                if (d->queue.empty()) return;  // stopping with nothing left
                job = std::move(d->queue.front());
                d->queue.pop_front();
                d->writing = true;
            }
            std::error_code ec;
            std::filesystem::create_directories(job.second.parent_path(), ec);
            const auto saved = SaveBmpPicture(job.first, job.second);
            if (!saved) {
                const QString message = saved.Error();
                QMetaObject::invokeMethod(this, [this, message] { emit Failed(message); }, Qt::QueuedConnection);
            }
            {
                std::lock_guard lock(d->mutex);
                d->writing = false;
            }
            d->changed.notify_all();
        }
    });
}

TMapCacheWriter::~TMapCacheWriter()
{
    {
        std::lock_guard lock(impl->mutex);
        impl->stopping = true;
    }
    impl->changed.notify_all();
    impl->worker.join();
}

void TMapCacheWriter::Write(QImage picture, std::filesystem::path path)
{
    {
        std::lock_guard lock(impl->mutex);
        impl->queue.emplace_back(std::move(picture), std::move(path));
    }
    impl->changed.notify_all();
}

void TMapCacheWriter::WaitIdle()
{
    std::unique_lock lock(impl->mutex);
    impl->changed.wait(lock, [d = impl.get()] { return d->queue.empty() && !d->writing; });
}

} // namespace tembrook
