// One remembered folder for every save dialog: what one dialog saved, the
// next dialog starts in, in this run and (through the user's settings) the next.
#include "canvas/DrawingDialogs.h"
#include "export/TableExportMenu.h"
#include "platform/Message.h"
#include "platform/RememberedFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

// Runs answer on the next file dialog that opens modally (the dialogs are Qt's
// own on the offscreen platform), then lets the caller's exec() return.
void OnNextFileDialog(std::function<void(QFileDialog&)> answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->stop();
        poll->deleteLater();
        answer(*dialog);
    });
    poll->start(10);
}

TTable OneRowTable()
{
    TTable table;
    table.Title = QStringLiteral("一覧");
    table.Columns = {{"name", QStringLiteral("名前"), QString(), -1, 20}};
    table.AddRow({TTableCell::Of(QStringLiteral("甲"))}, 1);
    return table;
}

struct SaveFolderTest : ::testing::Test {
    QTemporaryDir home;
    std::unique_ptr<QSettings> settings;
    void SetUp() override
    {
        settings = std::make_unique<QSettings>(home.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
        KeepRememberedFoldersIn(settings.get());
    }
    void TearDown() override { KeepRememberedFoldersIn(nullptr); }
    QString Folder(const QString& name) const
    {
        QDir(home.path()).mkpath(name);
        return home.filePath(name);
    }
};

TEST_F(SaveFolderTest, TheLastSavedFolderIsKeptInTheSettingsWhileItIsThere)
{
    EXPECT_EQ(SaveFolder().Start(QStringLiteral("/fallback")), "/fallback") << "nothing saved yet";
    const QString reports = Folder(QStringLiteral("reports"));
    SaveFolder().Remember(reports + QStringLiteral("/r.pdf"));
    EXPECT_EQ(SaveFolder().Start(QStringLiteral("/fallback")), reports);
    EXPECT_EQ(SaveFolder().Proposed(QStringLiteral("/fallback"), QStringLiteral("一覧.csv")), reports + QStringLiteral("/一覧.csv"));
    settings->sync();
    EXPECT_EQ(QSettings(settings->fileName(), QSettings::IniFormat).value(QStringLiteral("Dialogs/SaveFolder")), reports)
        << "the next run starts there too";
    // A folder removed since: the dialog's own default.
    QDir(reports).removeRecursively();
    EXPECT_EQ(SaveFolder().Start(QStringLiteral("/fallback")), "/fallback");
    // Settings gone (the window closed): remembered for the run alone, not through a dangling object.
    settings.reset();
    const QString plans = Folder(QStringLiteral("plans"));
    SaveFolder().Remember(plans + QStringLiteral("/p.tembrook"));
    EXPECT_EQ(SaveFolder().Start(QStringLiteral("/fallback")), plans);
}

// Saving through the table's menu, then the drawing export dialog starts
// there; saving through that, then the table's dialog starts there.
TEST_F(SaveFolderTest, EachSaveDialogStartsWhereTheOtherSaved)
{
    QWidget view;
    const TTable table = OneRowTable();
    TTableExport exporter(&view, [&]() -> std::optional<TTable> { return table; }, [] { return QString(); });
    TMessageRecorder messages;

    const QString tables = Folder(QStringLiteral("tables"));
    const TSavePathChooser chooser = TTableExport::ChooseSavePath;
    TTableExport::ChooseSavePath = [&](QWidget*, const QString&, const QString&) { return tables + QStringLiteral("/t.csv"); };
    exporter.ExportCsv();
    TTableExport::ChooseSavePath = chooser;
    ASSERT_TRUE(QFile::exists(tables + QStringLiteral("/t.csv")));

    const QString drawings = Folder(QStringLiteral("drawings"));
    QString started, written;
    OnNextFileDialog([&](QFileDialog& dialog) {
        started = dialog.directory().absolutePath();
        dialog.selectFile(drawings + QStringLiteral("/page.pdf"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    ExportDrawingDialog(nullptr, QStringLiteral("/region"), QStringLiteral("map"), [&](const std::filesystem::path& path) -> TResult<> {
        written = QString::fromStdString(path.string());
        QFile file(written);
        if (!file.open(QIODevice::WriteOnly)) return Failure(QStringLiteral("cannot write"));
        return {};
    });
    EXPECT_EQ(started, tables);
    EXPECT_EQ(written, drawings + QStringLiteral("/page.pdf"));

    // The table's own dialog, cancelled: it starts in the drawing's folder with the table's name.
    QString proposed;
    OnNextFileDialog([&](QFileDialog& dialog) {
        proposed = QDir(dialog.directory().absolutePath()).filePath(dialog.selectedFiles().value(0).section(u'/', -1));
        dialog.reject();
    });
    exporter.ExportCsv();
    EXPECT_EQ(proposed, drawings + QStringLiteral("/一覧.csv"));
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join(u'\n').toStdString();
}

} // namespace
} // namespace tembrook
