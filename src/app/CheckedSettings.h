#pragma once
#include "platform/Result.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

namespace tembrook {

// The user's settings file (INI) written only through the checked write path.
// QSettings saves through QSaveFile, which on a full disk or past a file-size
// limit renames a short file over the good one and reports success; so QSettings
// here works on a private copy, and Save() (also run on destruction) moves the
// copy's bytes to the real file once a second reading of them gives back every
// key and value. On failure the real file stays as it was. Like QSettings, it
// also saves on its own a moment after a change, so a crash loses little.
class TCheckedSettings : public QSettings {
public:
    explicit TCheckedSettings(std::filesystem::path target);
    ~TCheckedSettings() override;

    TResult<> Save();
    const std::filesystem::path& Target() const { return target; }

protected:
    bool event(QEvent* event) override;

private:
    TCheckedSettings(std::filesystem::path target, std::unique_ptr<QTemporaryDir> scratch);
    // Saves, saying on standard error why not, once for a run of failures.
    void SaveOrWarn();

    std::filesystem::path target;
    std::unique_ptr<QTemporaryDir> scratch;
    bool warned = false;
};

} // namespace tembrook
