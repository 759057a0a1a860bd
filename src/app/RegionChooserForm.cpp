/*
 * Offers three ways to a region folder: picking one, generating the demo region, or importing GIS
 * data. A way that succeeds sets chosen and then accepts the dialog; a cancelled or failed one
 * leaves it open for another try. The demo region is written by a job on the form's own runner,
 * and the job's callback removes the progress bar and reports the outcome. AskForRegion wraps all
 * this in one blocking call.
 */
#include "app/RegionChooserForm.h"

#include "demo/RegionGenerator.h"
#include "import/ImportForm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace tembrook {

namespace {
// The folder the demo region goes into, inside the folder the user picks.
constexpr const char* DemoFolderName = "TembrookDemo";
} // namespace

TRegionChooserForm::TRegionChooserForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("地域データの選択"));
    auto* text = new QLabel(QStringLiteral("地域データのフォルダが見つかりません.\n"
                                           "地域データのフォルダを選ぶか, デモ地域を作成するか,\n"
                                           "GIS データから地域データを作成してください."),
                            this);
    auto* chooseBtn = new QPushButton(QStringLiteral("地域フォルダを選ぶ..."), this);
    auto* demoBtn = new QPushButton(QStringLiteral("デモ地域を作成..."), this);
    auto* importBtn = new QPushButton(QStringLiteral("地域データの作成..."), this);
    auto* quitBtn = new QPushButton(QStringLiteral("終了"), this);
    importBtn->setObjectName(QStringLiteral("ImportBtn"));
    chooseBtn->setObjectName(QStringLiteral("ChooseBtn"));
    demoBtn->setObjectName(QStringLiteral("DemoBtn"));
    quitBtn->setObjectName(QStringLiteral("QuitBtn"));
    chooseBtn->setDefault(true);
    connect(chooseBtn, &QPushButton::clicked, this, &TRegionChooserForm::ChooseBtnClick);
    connect(demoBtn, &QPushButton::clicked, this, &TRegionChooserForm::DemoBtnClick);
    connect(importBtn, &QPushButton::clicked, this, &TRegionChooserForm::ImportBtnClick);
    connect(quitBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chooseBtn);
    buttons->addWidget(demoBtn);
    buttons->addWidget(importBtn);
    buttons->addStretch();
    buttons->addWidget(quitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

// Takes the folder as picked; its contents are not looked at here.
void TRegionChooserForm::ChooseBtnClick()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("地域データのフォルダを選んでください"),
                                                          QDir::homePath());
    if (dir.isEmpty()) return;
    chosen = dir.toStdString();
    accept();
}

// Returns while the job is still running; the dialog is accepted later, in the callback.
void TRegionChooserForm::DemoBtnClick()
{
    const QString parentDir = QFileDialog::getExistingDirectory(
        this, QStringLiteral("デモ地域を作成するフォルダを選んでください"), QDir::homePath());
    if (parentDir.isEmpty()) return;
    const std::filesystem::path dir = std::filesystem::path(parentDir.toStdString()) / DemoFolderName;
    // The generator has no steps to report: the bar runs busy while it works
    // on a worker and the window keeps answering.
    auto* progress = new QProgressDialog(QStringLiteral("デモ地域を作成しています: %1").arg(QString::fromStdString(dir.string())),
                                         QString(), 0, 0, this);
    progress->setWindowTitle(QStringLiteral("デモ地域の作成"));
    // Blocks the chooser's buttons, so no second job is started from them meanwhile.
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->show();
    // The callback uses the form, which therefore has to live until the job has delivered;
    // reject() refuses to close it before that.
    StartDemoRegion(*runner, dir, [this, progress, dir](const TResult<>& created) {
        progress->deleteLater();
        if (!created) {
            QMessageBox::warning(this, windowTitle(), created.Error());
            return;
        }
        // This is the subfolder, not the folder picked: /data gives /data/TembrookDemo.
        chosen = dir;
        accept();
    });
}

void TRegionChooserForm::reject()
{
    // Escape, the window's close button and the quit button all arrive here, so one test covers
    // the three.
    if (runner->ActiveCount() > 0) return;
    QDialog::reject();
}

void TRegionChooserForm::ImportBtnClick()
{
    TImportForm form(this);
    // Made() is tested as well, since it is dereferenced next.
    if (form.exec() != QDialog::Accepted || !form.Made()) return;
    chosen = *form.Made();
    accept();
}

// An exception derived from std::exception becomes a failed result, so done hears of that outcome
// just as it does of success.
void StartDemoRegion(TJobRunner& runner, const std::filesystem::path& dir, std::function<void(const TResult<>&)> done)
{
    runner.Start(QStringLiteral("デモ地域の作成"), [dir, done = std::move(done)](TJobControl&) -> TJobDelivery {
        TResult<> result;
        try {
            region::GenerateRegion(dir, region::TRegionOptions{});
        } catch (const std::exception& e) {
            result = Failure(QStringLiteral("デモ地域を作成できませんでした: %1").arg(QString::fromUtf8(e.what())));
        }
        // Captures copies, because the delivery runs after this job function and its locals are
        // gone.
        return [done, result] { done(result); };
    });
}

std::optional<std::filesystem::path> AskForRegion()
{
    TRegionChooserForm form;
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    // Chosen() refers into the form; the return value is a copy made before the form is destroyed.
    return form.Chosen();
}

} // namespace tembrook
