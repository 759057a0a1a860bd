#include "app/RegionChooserForm.h"

#include "demo/RegionGenerator.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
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
                                           "地域データのフォルダを選ぶか, デモ地域を作成してください."),
                            this);
    auto* chooseBtn = new QPushButton(QStringLiteral("地域フォルダを選ぶ..."), this);
    auto* demoBtn = new QPushButton(QStringLiteral("デモ地域を作成..."), this);
    auto* quitBtn = new QPushButton(QStringLiteral("終了"), this);
    chooseBtn->setObjectName(QStringLiteral("ChooseBtn"));
    demoBtn->setObjectName(QStringLiteral("DemoBtn"));
    quitBtn->setObjectName(QStringLiteral("QuitBtn"));
    chooseBtn->setDefault(true);
    connect(chooseBtn, &QPushButton::clicked, this, &TRegionChooserForm::ChooseBtnClick);
    connect(demoBtn, &QPushButton::clicked, this, &TRegionChooserForm::DemoBtnClick);
    connect(quitBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chooseBtn);
    buttons->addWidget(demoBtn);
    buttons->addStretch();
    buttons->addWidget(quitBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

void TRegionChooserForm::ChooseBtnClick()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("地域データのフォルダを選んでください"),
                                                          QDir::homePath());
    if (dir.isEmpty()) return;
    chosen = dir.toStdString();
    accept();
}

void TRegionChooserForm::DemoBtnClick()
{
    const QString parentDir = QFileDialog::getExistingDirectory(
        this, QStringLiteral("デモ地域を作成するフォルダを選んでください"), QDir::homePath());
    if (parentDir.isEmpty()) return;
    const std::filesystem::path dir = std::filesystem::path(parentDir.toStdString()) / DemoFolderName;
    const TResult<> created = CreateDemoRegion(dir, this);
    if (!created) {
        QMessageBox::warning(this, windowTitle(), created.Error());
        return;
    }
    chosen = dir;
    accept();
}

TResult<> CreateDemoRegion(const std::filesystem::path& dir, QWidget* parent)
{
    QProgressDialog progress(QStringLiteral("デモ地域を作成しています: %1").arg(QString::fromStdString(dir.string())),
                             QString(), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("デモ地域の作成"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();

    // The generator has no steps to report, so the bar runs busy while it works
    // in its own thread and the window stays responsive.
    QString error;
    QThread* worker = QThread::create([&dir, &error] {
        try {
            region::GenerateRegion(dir, region::TRegionOptions{});
        } catch (const std::exception& e) {
            error = QStringLiteral("デモ地域を作成できませんでした: %1").arg(QString::fromUtf8(e.what()));
        }
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    if (!error.isEmpty()) return Failure(error);
    return {};
}

std::optional<std::filesystem::path> AskForRegion()
{
    TRegionChooserForm form;
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.Chosen();
}

} // namespace tembrook
