#include "business/LineTextView.h"

#include <QMouseEvent>
#include <QTextBlock>

namespace tembrook {

TLineTextView::TLineTextView(TLineText& text, QWidget* parent) : QPlainTextEdit(parent), text(text)
{
    // A list, not an editor: the lines are written by the program only.
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text.OnChange = [this] { Refresh(); };
    Refresh();
}

TLineTextView::~TLineTextView()
{
    text.OnChange = nullptr;
}

void TLineTextView::Refresh()
{
    setPlainText(text.Text());
}

int TLineTextView::CursorLine() const
{
    return document()->findBlock(textCursor().selectionStart()).blockNumber();
}

void TLineTextView::ClickLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    setTextCursor(cursor);
    emit LineClicked(CursorLine());
}

void TLineTextView::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) emit LineClicked(CursorLine());
}

} // namespace tembrook
