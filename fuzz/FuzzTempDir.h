#pragma once
// A scratch folder for fuzz targets that must read their input from a file;
// memory-backed where the system has it, since every input is written anew.
#include "model/Region.h"
#include "platform/Message.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tembrook::fuzz {

inline QString TempRoot()
{
    return QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

inline std::filesystem::path ScratchDir()
{
    static QTemporaryDir dir(TempRoot() + "/tembrook-fuzz-XXXXXX");
    return std::filesystem::path(dir.path().toStdString());
}

inline void WriteInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// An empty region in the scratch folder, with messages silenced (they are expected).
inline std::unique_ptr<TRegion> ScratchRegion()
{
    SetMessageSink([](const QString&) {});
    auto region = std::make_unique<TRegion>();
    region->Dir = ScratchDir();
    return region;
}

} // namespace tembrook::fuzz
