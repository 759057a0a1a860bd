#pragma once
#include <QImage>
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

namespace tembrook {

// Writes map pictures (the reach-map cache Maps/CMapNNN.bmp) on a worker
// thread, encoded there and stored through the checked write path, so a
// selection never waits for the disk. Writes happen in the order asked for;
// a failure is reported by Failed on the thread that owns the writer.
class TMapCacheWriter : public QObject {
    Q_OBJECT
public:
    explicit TMapCacheWriter(QObject* parent = nullptr);
    // Finishes the writes asked for.
    ~TMapCacheWriter() override;
    TMapCacheWriter(const TMapCacheWriter&) = delete;
    TMapCacheWriter& operator=(const TMapCacheWriter&) = delete;

    // Stores picture as a BMP file at path (its folder created when missing).
    void Write(QImage picture, std::filesystem::path path);
    // Blocks until every write asked for is on disk or has failed.
    void WaitIdle();

signals:
    // The system's reason and the file, for a message.
    void Failed(const QString& message);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl;
};

} // namespace tembrook
