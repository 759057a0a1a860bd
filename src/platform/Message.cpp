/*
 * Routes messages and questions through two replaceable process-wide sinks, each with a default
 * that needs no window. The setters hand back the sink they replace, and the recorders use this to
 * swap themselves in on construction and put the old one back on destruction. Nested recorders
 * must therefore end in reverse order of creation.
 */
#include "Message.h"

#include <QStringList>
#include <cstdio>

namespace tembrook {

namespace {
void StderrSink(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fprintf(stderr, "%s\n", utf8.constData());
    std::fflush(stderr);
}

TMessageSink& CurrentSink()
{
    // Built on the first call, so a message sent during static initialization still finds its
    // sink.
    static TMessageSink sink = StderrSink;
    return sink;
}
} // namespace

void ShowMessage(const QString& text)
{
    if (CurrentSink()) CurrentSink()(text);
}

TMessageSink SetMessageSink(TMessageSink sink)
{
    TMessageSink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : TMessageSink(StderrSink);
    return previous;
}

namespace {
int LastButton(const QString&, const QStringList& buttons)
{
    return static_cast<int>(buttons.size()) - 1;
}

TChoiceSink& CurrentChoiceSink()
{
    static TChoiceSink sink = LastButton;
    return sink;
}
} // namespace

int AskChoice(const QString& text, const QStringList& buttons)
{
    return CurrentChoiceSink()(text, buttons);
}

TChoiceSink SetChoiceSink(TChoiceSink sink)
{
    TChoiceSink previous = std::move(CurrentChoiceSink());
    // An empty sink turns into the default, which lets AskChoice call the current one without a
    // test.
    CurrentChoiceSink() = sink ? std::move(sink) : TChoiceSink(LastButton);
    return previous;
}

TChoiceRecorder::TChoiceRecorder(int answer)
{
    previous = SetChoiceSink([this, answer](const QString& text, const QStringList&) {
        questions.append(text);
        return answer;
    });
}

TChoiceRecorder::~TChoiceRecorder()
{
    SetChoiceSink(std::move(previous));
}

TMessageRecorder::TMessageRecorder()
{
    previous = SetMessageSink([this](const QString& text) { messages.append(text); });
}

TMessageRecorder::~TMessageRecorder()
{
    SetMessageSink(std::move(previous));
}

} // namespace tembrook
