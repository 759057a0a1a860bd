#include "map/MapCacheWriter.h"

#include "map/MapPicture.h"
#include "platform/JobRunner.h"

#include <stdexcept>
#include <system_error>

namespace tembrook {

struct TMapCacheWriter::TImpl {
    // One worker: the writes happen in the order asked for.
    TJobRunner runner{1};
};

TMapCacheWriter::TMapCacheWriter(QObject* parent) : QObject(parent), impl(std::make_unique<TImpl>())
{
    connect(&impl->runner, &TJobRunner::Finished, this, [this](int, TJobEnd end, const QString& message) {
        if (end == TJobEnd::Failed) emit Failed(message);
    });
}

TMapCacheWriter::~TMapCacheWriter()
{
    // A picture asked for is written before the writer goes (the runner would drop the waiting ones).
    impl->runner.WaitIdle();
}

void TMapCacheWriter::Write(QImage picture, std::filesystem::path path)
{
    impl->runner.Start(QStringLiteral("地図キャッシュの保存"),
                       [picture = std::move(picture), path = std::move(path)](TJobControl&) -> TJobDelivery {
                           std::error_code ec;
                           std::filesystem::create_directories(path.parent_path(), ec);
                           if (const auto saved = SaveBmpPicture(picture, path); !saved)
                               throw std::runtime_error(saved.Error().toStdString());
                           return {};
                       });
}

void TMapCacheWriter::WaitIdle() { impl->runner.WaitIdle(); }

} // namespace tembrook
