/*
 * Stores a folder per key, in the given QSettings while that object lives and otherwise in a table
 * in memory. Remember writes and Start reads through the same choice.
 */
#include "platform/RememberedFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSettings>

namespace tembrook {

namespace {
QPointer<QSettings>& KeptIn()
{
    // QPointer turns null when the settings object is destroyed, so later calls fall back to the
    // table instead of using a dangling pointer.
    static QPointer<QSettings> settings;
    return settings;
}

// The folders of a run without settings.
QHash<QString, QString>& ForTheRun()
{
    static QHash<QString, QString> folders;
    return folders;
}
} // namespace

QString TRememberedFolder::Start(const QString& fallback) const
{
    const QString folder = KeptIn() ? KeptIn()->value(key).toString() : ForTheRun().value(key);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

QString TRememberedFolder::Proposed(const QString& fallback, const QString& fileName) const
{
    return QDir(Start(fallback)).filePath(fileName);
}

void TRememberedFolder::Remember(const QString& file)
{
    // The path is made absolute first, so a relative file name still leads to the same folder
    // after the working directory changes.
    const QString folder = QFileInfo(file).absolutePath();
    if (KeptIn())
        KeptIn()->setValue(key, folder);
    else
        ForTheRun().insert(key, folder);
}

void KeepRememberedFoldersIn(QSettings* settings)
{
    KeptIn() = settings;
}

TRememberedFolder& SaveFolder()
{
    static TRememberedFolder folder(QStringLiteral("Dialogs/SaveFolder"));
    return folder;
}

} // namespace tembrook
