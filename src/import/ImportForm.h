#pragma once
#include "import/ImportModule.h"
#include "import/ImportOptions.h"
#include "platform/JobRunner.h"

#include <QDialog>
#include <filesystem>
#include <memory>
#include <optional>

class QLineEdit;
class QProgressBar;
class QLabel;
class QPushButton;
class QFormLayout;

namespace tembrook {

// 地域データの作成: the sources, the new folder, then the import with its
// progress. The work is ImportRegion's, on a worker thread.
class TImportForm : public QDialog {
    Q_OBJECT
public:
    explicit TImportForm(QWidget* parent = nullptr);

    // The region folder made; empty until an import succeeded.
    const std::optional<std::filesystem::path>& Made() const { return made; }

    // The choices as the fields hold them (for tests and the run).
    TImportOptions Options() const;
    void SetField(const char* name, const QString& value);
    // Starts the import on a worker; the dialog shows its steps and closes when it has made the region.
    void RunBtnClick();
    // The runner of the import, for tests.
    TJobRunner& Jobs() { return *runner; }
    void reject() override;

private:
    void Finished(const TResult<TImportReport>& result, const std::filesystem::path& out);
    QLineEdit* AddPath(QFormLayout* form, const char* name, const QString& caption, bool folder, bool save);
    QLineEdit* Field(const char* name) const;

    QProgressBar* bar = nullptr;
    QLabel* stepLabel = nullptr;
    QPushButton* runBtn = nullptr;
    std::optional<std::filesystem::path> made;
    // Last: it goes first, joining the import under way.
    std::unique_ptr<TJobRunner> runner = std::make_unique<TJobRunner>(1);
};

} // namespace tembrook
