// tembrook: the program. The working directory holds the region data.
#include "app/MainForm.h"
#include "app/RuntimeDir.h"
#include "model/FileError.h"
#include "platform/Message.h"
#include "platform/UiHooks.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <exception>
#include <filesystem>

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
    hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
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

} // namespace
} // namespace tembrook

int main(int argc, char** argv)
{
    using namespace tembrook;
    EnsureRuntimeDir();
    TApplication app(argc, argv);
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

    std::unique_ptr<TMainForm> form;
    try {
        form = std::make_unique<TMainForm>(std::filesystem::current_path(),
                                           QCoreApplication::applicationDirPath().toStdString());
        form->CreateSecondaryWindows();
    } catch (const FileError& e) {
        ShowMessage(e.Message());
        return 2;
    }
    form->show();
    RunStartHooks(*form);
    return QApplication::exec();
}
