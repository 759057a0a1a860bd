#pragma once
// Where the file dialogs start: the folder the user last saved a file to
// through any of them, kept in the user's settings so that the next run
// starts there too. Plain logic that the dialogs call, testable without them.
#include <QString>
#include <utility>

class QSettings;

namespace tembrook {

class TRememberedFolder {
public:
    explicit TRememberedFolder(QString key) : key(std::move(key)) {}

    // The folder a dialog starts in: the remembered one while it is still
    // there, else fallback (the dialog's own default).
    QString Start(const QString& fallback) const;
    // fileName in Start(fallback): the path a save dialog proposes.
    QString Proposed(const QString& fallback, const QString& fileName) const;
    // A file was written (or chosen) there: its folder is the one remembered.
    void Remember(const QString& file);

private:
    QString key;
};

// The settings the folders are kept in, normally the user's settings, which
// the main window hands over; they are followed until they are destroyed.
// Without any, a folder is remembered for the run only.
void KeepRememberedFoldersIn(QSettings* settings);

// The one folder every save dialog starts in (plans, map pictures and pages,
// charts, reports, tables); the plan's open dialog starts there too.
TRememberedFolder& SaveFolder();

} // namespace tembrook
