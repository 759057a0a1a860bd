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

// A question the user answers with one of the buttons; returns the chosen index.
// The program shows a QMessageBox; without one (batch, tests) the last button,
// which is always the one that changes nothing, is taken.
using TChoiceSink = std::function<int(const QString& text, const QStringList& buttons)>;

int AskChoice(const QString& text, const QStringList& buttons);
TChoiceSink SetChoiceSink(TChoiceSink sink);

// Answers every question with a fixed button for its lifetime, and records the questions.
class TChoiceRecorder {
public:
    explicit TChoiceRecorder(int answer);
    ~TChoiceRecorder();
    TChoiceRecorder(const TChoiceRecorder&) = delete;
    TChoiceRecorder& operator=(const TChoiceRecorder&) = delete;
    const QStringList& Questions() const { return questions; }

private:
    QStringList questions;
    TChoiceSink previous;
};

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
