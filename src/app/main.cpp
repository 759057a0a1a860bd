// tembrook: the program. The region data comes from --region, the working
// folder, the region of the last start, or the user's choice.
#include "app/MainForm.h"
#include "app/RegionChooserForm.h"
#include "app/RegionFolder.h"
#include "app/RuntimeDir.h"
#include "map/RegionLoad.h"
#include "model/FileError.h"
#include "platform/DataDir.h"
#include "platform/Message.h"
#include "platform/StandardOutput.h"
#include "platform/UiHooks.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

namespace tembrook {
namespace {

// A message box sizes itself to its text only as it is shown, so it is
// centred then, on the screen of the active window.
class TCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        const QWidget* active = QApplication::activeWindow();
        const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
        if (screen) move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    }
};

// Every message is a modal box with an OK button, centred on the screen.
void ShowMessageBox(const QString& text)
{
    TCentredMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tembrook"), text, QMessageBox::Ok);
    box.exec();
}

// A question with the given buttons, centred like every message; closing the box
// counts as the last button (the one that changes nothing).
int AskChoiceBox(const QString& text, const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text);
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons) added.append(box.addButton(caption, QMessageBox::ActionRole));
    if (!added.isEmpty()) box.setEscapeButton(added.back());
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        box.move(area.center() - box.rect().center());
    }
    box.exec();
    const auto index = added.indexOf(box.clickedButton());
    return index < 0 ? static_cast<int>(buttons.size()) - 1 : static_cast<int>(index);
}

// An exception that escapes an event handler is shown and the program goes on
// with the next event, as the platform's default error box did.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const FileError& e) {
            ShowMessage(e.Message());
        } catch (const std::exception& e) {
            ShowMessage(QString::fromUtf8(e.what()));
        } catch (...) {
            ShowMessage(QStringLiteral("不明なエラーが発生しました."));
        }
        return false;
    }
};

void InstallUiHooks()
{
    TUiHooks hooks;
    hooks.SetBusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    SetUiHooks(std::move(hooks));
}

// Test hooks: TEMBROOK_SELECT=N selects municipality N once the window shows;
// TEMBROOK_RESIZE="W H" then resizes the window's client area.
void RunStartHooks(TMainForm& form)
{
    bool ok = false;
    const int no = qEnvironmentVariableIntValue("TEMBROOK_SELECT", &ok);
    if (ok) QTimer::singleShot(200, &form, [&form, no] { form.SelectNumber(no); });
    const QStringList size = qEnvironmentVariable("TEMBROOK_RESIZE").split(u' ', Qt::SkipEmptyParts);
    if (size.size() == 2)
        QTimer::singleShot(3000, &form, [&form, w = size[0].toInt(), h = size[1].toInt()] { form.resize(w, h); });
}

struct TCommandLine {
    std::optional<std::filesystem::path> Region;
    std::optional<QString> Plan;
};

const QCommandLineOption& PlanOption()
{
    static const QCommandLineOption option(QStringLiteral("plan"),
                                           QStringLiteral("Open the saved plan FILE (.tembrook) in its region."),
                                           QStringLiteral("FILE"));
    return option;
}

const QCommandLineOption& RegionOption()
{
    static const QCommandLineOption option(QStringLiteral("region"), QStringLiteral("Use the region data in DIR."),
                                           QStringLiteral("DIR"));
    return option;
}

void SetUpParser(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Decision support for building with locally grown timber: reach by road, nearby wood businesses,\n"
        "harvest prediction, member requirements and the process chart of a region's municipalities.\n\n"
        "Without --region the program uses the current folder when it holds a region, otherwise the\n"
        "region of the last start, otherwise it asks for a region folder or creates the demo region."));
    parser.addOption(RegionOption());
    parser.addOption(PlanOption());
    parser.addHelpOption();
    parser.addVersionOption();
}

// --help and --version need no window system: they are answered (and the
// program ends) before the application object exists.
void AnswerHelpAndVersion(int argc, char** argv)
{
    QCommandLineParser parser;
    SetUpParser(parser);
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(QString::fromLocal8Bit(argv[i]));
    (void)parser.parse(arguments); // other mistakes are reported once Qt has taken its own options
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
        parser.isSet(QStringLiteral("version"))) {
        QCoreApplication core(argc, argv);
        parser.process(core); // prints and exits
    }
}

// The program's options, after the application object has removed Qt's own
// (-platform, -style, ...). A mistake ends the program with status 1.
TCommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    SetUpParser(parser);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "tembrook: %s (see --help)\n", qPrintable(parser.errorText()));
        std::exit(1);
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "tembrook: unexpected argument '%s' (see --help)\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        std::exit(1);
    }
    TCommandLine line;
    if (parser.isSet(RegionOption())) line.Region = parser.value(RegionOption()).toStdString();
    if (parser.isSet(PlanOption())) line.Plan = parser.value(PlanOption());
    return line;
}

// Loads the region this start should use. A folder given on the command line
// or the working folder is used as today: a broken file ends the start. The
// remembered folder and a chosen one are checked first; what is missing or
// broken is reported and the chooser shown again. nullptr: the user quit or a
// broken file ended the start (exitCode says which).
std::unique_ptr<TRegion> LoadStartRegion(const TCommandLine& line, TStatusPanels& status, int& exitCode)
{
    const std::filesystem::path rememberFile = LastRegionFile();
    TStartRegion start = ChooseStartRegion(line.Region, std::filesystem::current_path(), ReadLastRegion(rememberFile));
    while (true) {
        if (start.Source == TRegionSource::Ask) {
            const auto chosen = AskForRegion();
            if (!chosen) {
                exitCode = 0;
                return nullptr;
            }
            start.Dir = *chosen;
        }
        const bool onPurpose = start.Source == TRegionSource::Option || start.Source == TRegionSource::CurrentFolder;
        std::unique_ptr<TRegion> region;
        if (onPurpose) {
            // A folder that is not there has no broken file to name.
            if (const TRegionFolderCheck check = CheckRegionFolder(start.Dir); !check.FolderExists) {
                ShowMessage(IncompleteRegionMessage(start.Dir, check));
                exitCode = 2;
                return nullptr;
            }
            try {
                region = LoadRegion(start.Dir, status);
            } catch (const FileError& e) {
                ShowMessage(e.Message());
                exitCode = 2;
                return nullptr;
            }
        } else {
            const TRegionFolderCheck check = CheckRegionFolder(start.Dir);
            if (!check.Complete()) {
                ShowMessage(IncompleteRegionMessage(start.Dir, check));
                start.Source = TRegionSource::Ask;
                continue;
            }
            try {
                region = LoadRegion(start.Dir, status);
            } catch (const FileError& e) {
                ShowMessage(QStringLiteral("フォルダ \"%1\" のファイル \"%2\" を読み込めませんでした.")
                                .arg(QString::fromStdString(start.Dir.string()), e.Name()));
                start.Source = TRegionSource::Ask;
                continue;
            }
        }
        for (const QString& warning : region->LoadWarnings) ShowMessage(warning);
        const auto remembered = RememberRegion(rememberFile, start.Dir);
        if (!remembered) std::fprintf(stderr, "tembrook: %s\n", qPrintable(remembered.Error()));
        return region;
    }
}

} // namespace
} // namespace tembrook

int main(int argc, char** argv)
{
    using namespace tembrook;
    // --help and --version print and exit inside Qt; a failed write there still ends with status 3.
    CheckStandardOutput("tembrook");
    QCoreApplication::setOrganizationName(QStringLiteral("Tembrook"));
    QCoreApplication::setApplicationName(QStringLiteral("tembrook"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TEMBROOK_VERSION));
    AnswerHelpAndVersion(argc, argv);
    EnsureRuntimeDir();
    TApplication app(argc, argv);
    TCommandLine line = ParseCommandLine(QCoreApplication::arguments());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tembrook.Tembrook"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.tembrook.Tembrook")));
    // Dialogs (file names, dates, sizes) speak the interface's language.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSize(8);
    QApplication::setFont(font);
    QTranslator translator;
    if (translator.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    SetMessageSink(&ShowMessageBox);
    SetChoiceSink(&AskChoiceBox);
    InstallUiHooks();

    // A plan names its region; it is read, and refused whole, before anything loads.
    std::optional<TPlan> plan;
    if (line.Plan) {
        auto read = ReadPlan(line.Plan->toStdString());
        if (!read) {
            ShowMessage(read.Error());
            return 2;
        }
        plan = read.Value();
        if (!CheckRegionFolder(plan->RegionDir).Complete()) {
            ShowMessage(QStringLiteral("計画 \"%1\" の地域フォルダ \"%2\" がないか、地域のファイルがそろっていません.")
                            .arg(*line.Plan, QString::fromStdString(plan->RegionDir.string())));
            return 2;
        }
        if (!line.Region) line.Region = plan->RegionDir;
    }
    TStatusPanels loadStatus;
    int exitCode = 0;
    std::unique_ptr<TRegion> region = LoadStartRegion(line, loadStatus, exitCode);
    if (!region) return exitCode;
    if (plan)
        if (const auto fits = CheckPlanFitsRegion(*plan, region->Municipalities, line.Plan->toStdString()); !fits) {
            ShowMessage(fits.Error());
            return 2;
        }
    std::unique_ptr<TMainForm> form;
    try {
        form = std::make_unique<TMainForm>(std::move(region), loadStatus, ProgramDataDir());
        form->CreateSecondaryWindows();
    } catch (const FileError& e) {
        ShowMessage(e.Message());
        return 2;
    }
    if (form->StartsMaximized())
        form->showMaximized();
    else
        form->show();
    if (plan) form->ApplyPlan(*plan, *line.Plan);
    RunStartHooks(*form);
    return QApplication::exec();
}
