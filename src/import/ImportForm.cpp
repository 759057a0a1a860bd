/*
 * Builds a dialog whose input widgets carry object names, and uses those names to read them back.
 * A click on the run button gathers the fields into a TImportOptions, checks the required paths
 * and starts one job on the runner; the job calls ImportRegionOnDemand and returns a closure that
 * brings the result to Finished. Finished either reports the error and leaves the dialog ready for
 * another try, or stores the folder and accepts. While a job is active the dialog refuses to
 * close.
 */
#include "import/ImportForm.h"

#include "import/ImportModule.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tembrook {

TImportForm::TImportForm(QWidget* parent) : QDialog(parent)
{
    // The runner exists already because its member initializer runs before this body; bar and
    // stepLabel are created further down, which suffices as no job starts before then. A negative
    // share leaves the bar where it is and changes just the text; 0.378 shows as 37.
    connect(runner.get(), &TJobRunner::Progress, this, [this](int, const QString& step, double share) {
        if (share >= 0) bar->setValue(static_cast<int>(share * 100));
        stepLabel->setText(step);
    });
    // A Failed end is wrapped as a failed result so that it takes the same branch as an error
    // returned by the import. The empty path goes unused, since that branch returns before reading
    // out.
    connect(runner.get(), &TJobRunner::Finished, this, [this](int, TJobEnd end, const QString& message) {
        if (end == TJobEnd::Failed) Finished(TResult<TImportReport>(Failure(message)), {});
    });
    setWindowTitle(QStringLiteral("地域データの作成"));
    auto* intro = new QLabel(QStringLiteral("公開されている GIS データから地域データのフォルダを作ります.\n"
                                            "市町村の境界, 道路, 小班の表, 事業体の表を選び, 新しいフォルダの名前を指定してください."),
                             this);
    auto* form = new QFormLayout;
    AddPath(form, "municipalities", QStringLiteral("市町村の境界 (GeoPackage, Shapefile, GeoJSON)"), false, false);
    AddPath(form, "roads", QStringLiteral("道路 (線のレイヤ, OpenStreetMap .osm/.pbf)"), false, false);
    AddPath(form, "forests", QStringLiteral("小班の表 (CSV: code,area_ha,species_code,age[,site_index,trees_per_ha])"), false, false);
    AddPath(form, "businesses", QStringLiteral("事業体の表 (CSV: kind,name,...,lon,lat)"), false, false);
    // With save set, the browse button asks for a name that need not exist yet; the folder flag is
    // then not consulted.
    AddPath(form, "out", QStringLiteral("作成するフォルダ (新規)"), true, true);
    AddPath(form, "town-halls", QStringLiteral("役場の位置 (任意)"), false, false);
    AddPath(form, "rivers", QStringLiteral("河川 (任意)"), false, false);
    AddPath(form, "lead-times", QStringLiteral("納期 Noki.txt (任意)"), false, false);
    AddPath(form, "catalogs", QStringLiteral("カタログのフォルダ (任意)"), true, false);
    for (const auto& [name, caption] : {std::pair{"name-field", QStringLiteral("名称の項目 (既定 N03_004)")},
                                        std::pair{"code-field", QStringLiteral("コードの項目 (既定 N03_007)")},
                                        std::pair{"group-field", QStringLiteral("振興局の項目 (既定 subprefecture, N03_002; 値がなければ自動)")},
                                        std::pair{"where", QStringLiteral("市町村の属性フィルタ (任意, 例 N03_007 <> '01695')")},
                                        std::pair{"road-filter", QStringLiteral("道路の属性フィルタ (任意)")}}) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(caption, edit);
    }
    for (const auto& [name, caption] : {std::pair{"keep-wards", QStringLiteral("政令市の区を市町村として残す (市名 + 区名)")},
                                        std::pair{"leave-out-empty", QStringLiteral("形状のない市町村を除いて作る")}}) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(QString(), box);
    }
    bar = new QProgressBar(this);
    bar->setRange(0, 100);
    bar->setValue(0);
    stepLabel = new QLabel(this);
    runBtn = new QPushButton(QStringLiteral("作成"), this);
    runBtn->setObjectName(QStringLiteral("RunBtn"));
    auto* closeBtn = new QPushButton(QStringLiteral("閉じる"), this);
    connect(runBtn, &QPushButton::clicked, this, &TImportForm::RunBtnClick);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(runBtn);
    buttons->addWidget(closeBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(bar);
    layout->addWidget(stepLabel);
    layout->addLayout(buttons);
    // The height comes from the finished layout, so this has to follow the last addition to it.
    resize(760, sizeHint().height());
}

QLineEdit* TImportForm::AddPath(QFormLayout* form, const char* name, const QString& caption, bool folder, bool save)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    auto* browse = new QPushButton(QStringLiteral("参照..."), this);
    connect(browse, &QPushButton::clicked, this, [this, edit, caption, folder, save] {
        QString chosen;
        if (save) chosen = QFileDialog::getSaveFileName(this, caption, edit->text(), QString(), nullptr, QFileDialog::DontConfirmOverwrite);
        else if (folder) chosen = QFileDialog::getExistingDirectory(this, caption, edit->text());
        else chosen = QFileDialog::getOpenFileName(this, caption, edit->text());
        // A cancelled file dialog returns an empty string, and the path typed before is kept.
        if (!chosen.isEmpty()) edit->setText(chosen);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(browse);
    form->addRow(caption, row);
    return edit;
}

// Finds line edits by object name and gives null for an unknown name or a check box. SetField and
// Options() use the pointer directly, so the name must be one the constructor assigned.
QLineEdit* TImportForm::Field(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

void TImportForm::SetField(const char* name, const QString& value) { Field(name)->setText(value); }

TImportOptions TImportForm::Options() const
{
    // Trimming makes a field of blanks an empty path, which is what RunBtnClick tests for.
    auto path = [this](const char* name) { return std::filesystem::path(Field(name)->text().trimmed().toStdString()); };
    auto text = [this](const char* name) { return Field(name)->text().trimmed(); };
    TImportOptions o;
    o.Out = path("out");
    o.Municipalities = path("municipalities");
    o.Roads = path("roads");
    o.Forests = path("forests");
    o.Businesses = path("businesses");
    o.TownHalls = path("town-halls");
    o.Rivers = path("rivers");
    o.LeadTimes = path("lead-times");
    o.Catalogs = path("catalogs");
    o.NameField = text("name-field");
    o.CodeField = text("code-field");
    o.GroupField = text("group-field");
    o.RoadFilter = text("road-filter");
    o.Where = text("where");
    o.KeepWards = findChild<QCheckBox*>(QStringLiteral("keep-wards"))->isChecked();
    o.LeaveOutEmpty = findChild<QCheckBox*>(QStringLiteral("leave-out-empty"))->isChecked();
    return o;
}

// Escape, the window's close button and closeBtn arrive here, so one test covers them. Finished
// closes through accept(), which this does not block.
void TImportForm::reject()
{
    if (runner->ActiveCount() > 0) return; // the import cannot be stopped half-way
    QDialog::reject();
}

void TImportForm::RunBtnClick()
{
    const TImportOptions o = Options();
    for (const auto* required : {&o.Out, &o.Municipalities, &o.Roads, &o.Forests, &o.Businesses})
        if (required->empty()) {
            QMessageBox::warning(this, windowTitle(), QStringLiteral("必須の項目 (市町村の境界, 道路, 小班の表, 事業体の表, 作成するフォルダ) を指定してください."));
            return;
        }
    // Keeps a second click from starting another import; Finished enables the button again.
    runBtn->setEnabled(false);
    // On a worker: the dialog keeps answering (it cannot be closed until the import ends).
    runner->Start(QStringLiteral("地域データの作成"), [this, o](TJobControl& control) -> TJobDelivery {
        // The job works on its own copy of the options, so edits made meanwhile have no effect.
        // Share and step swap places between the import's callback and control.Progress. The
        // shared pointer keeps the result alive after this function has returned.
        auto result = std::make_shared<TResult<TImportReport>>(
            ImportRegionOnDemand(o, [&control](double share, const QString& step) { control.Progress(step, share); }));
        // Finished touches widgets, which Qt allows in the GUI thread alone, so it is handed back
        // as a closure instead of being called on the worker.
        return [this, result, out = o.Out] { Finished(*result, out); };
    });
}

void TImportForm::Finished(const TResult<TImportReport>& result, const std::filesystem::path& out)
{
    runBtn->setEnabled(true);
    if (!result) {
        stepLabel->setText(QStringLiteral("作成できませんでした"));
        QMessageBox::warning(this, windowTitle(), result.Error());
        return;
    }
    const TImportReport& r = result.Value();
    QString text = QStringLiteral("地域データを作成しました: 市町村 %1, 振興局 %2, 画素の一辺 %3 m.").arg(r.Municipalities).arg(r.Subprefectures).arg(r.PixelMetres, 0, 'f', 1);
    if (!r.Warnings.isEmpty()) text += QStringLiteral("\n\n") + r.Warnings.join(QLatin1Char('\n'));
    // Set on success alone and before accept(), so a caller that sees the dialog accepted finds
    // Made() filled.
    made = out;
    QMessageBox::information(this, windowTitle(), text);
    accept();
}

} // namespace tembrook
