/*
 * Mirrors a TLineText into a scrolling text widget and reports clicks as line numbers. The
 * constructor hooks the text's OnChange to Refresh, which rebuilds the whole document. Each line
 * becomes one text block, so block numbers serve as line numbers for clicks and tooltips.
 */
#include "business/LineTextView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextBlock>

namespace tembrook {

TLineTextView::TLineTextView(TLineText& text, QWidget* parent) : QTextEdit(parent), text(text)
{
    // A list, not an editor: the lines are written by the program only.
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    // Long lines are cut at the edge; a list longer than its box can be scrolled.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont listFont(QStringLiteral("Noto Sans CJK JP"));
    listFont.setPixelSize(11);
    setFont(listFont);
    document()->setDocumentMargin(1);
    document()->setUndoRedoEnabled(false);
    text.OnChange = [this] { Refresh(); };
    Refresh();
}

TLineTextView::~TLineTextView()
{
    // The hook captures this view, so it must go first; the text has to outlive the view.
    text.OnChange = nullptr;
}

void TLineTextView::Refresh()
{
    // setPlainText resets the scroll position and block formats, so both are restored after it.
    const int scrolled = verticalScrollBar()->value();
    setPlainText(text.Text());
    QTextBlockFormat pitch;
    pitch.setLineHeight(LinePitch, QTextBlockFormat::FixedHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(pitch);
    verticalScrollBar()->setValue(scrolled);
}

bool TLineTextView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && lineTips) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int line = cursorForPosition(help->pos()).blockNumber();
        const QString tip = lineTips(line);
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, this);
        // Handled even when the tip is empty, so QTextEdit does not process the event too.
        return true;
    }
    return QTextEdit::viewportEvent(event);
}

int TLineTextView::CursorLine() const
{
    // After a drag over several lines this gives the topmost one.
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
    // The base class goes first, so that the cursor has settled before CursorLine reads it.
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) emit LineClicked(CursorLine());
}

} // namespace tembrook
