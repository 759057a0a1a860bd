#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace tembrook {

// Every modal message box of the program goes through ShowMessage. The program
// installs a sink that shows a QMessageBox; tests install a recorder; the batch
// command keeps the default, which writes one line to stderr.
using TMessageSink = std::function<void(const QString& text)>;

void ShowMessage(const QString& text);

// Installs a sink and returns the previous one (so a scope can restore it).
TMessageSink SetMessageSink(TMessageSink sink);

// Installs a recorder for the lifetime of the object; restores the previous sink after.
class TMessageRecorder {
public:
    TMessageRecorder();
    ~TMessageRecorder();
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;
    const QStringList& Messages() const { return messages; }
    void Clear() { messages.clear(); }

private:
    QStringList messages;
    TMessageSink previous;
};

} // namespace tembrook
