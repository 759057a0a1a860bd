#pragma once
#include "platform/JobRunner.h"
#include "platform/Result.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tembrook {

// Shown when the program starts without a region: choose a region folder,
// create the demo region in a folder of the user's choice, make a region from
// GIS sources, or quit.
class TRegionChooserForm : public QDialog {
    Q_OBJECT
public:
    explicit TRegionChooserForm(QWidget* parent = nullptr);

    // The folder the user chose or created; empty after Quit.
    const std::optional<std::filesystem::path>& Chosen() const { return chosen; }

    void ChooseBtnClick();
    void DemoBtnClick();
    void ImportBtnClick(); // 地域データの作成: a region made from GIS sources

    void reject() override; // not while the demo region is being written

private:
    std::optional<std::filesystem::path> chosen;
    // Last: it goes first, joining the generator under way.
    std::unique_ptr<TJobRunner> runner = std::make_unique<TJobRunner>(1);
};

// Runs the chooser until the user picks a folder (nullopt: quit).
std::optional<std::filesystem::path> AskForRegion();

// Writes the demo region into dir as a job of runner; done(result) follows on the runner's thread.
void StartDemoRegion(TJobRunner& runner, const std::filesystem::path& dir, std::function<void(const TResult<>&)> done);

} // namespace tembrook
