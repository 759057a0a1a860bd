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

TMessageRecorder::TMessageRecorder()
{
    previous = SetMessageSink([this](const QString& text) { messages.append(text); });
}

TMessageRecorder::~TMessageRecorder()
{
    SetMessageSink(std::move(previous));
}

} // namespace tembrook
