#pragma once
#include "platform/LineText.h"

#include <QPlainTextEdit>

namespace tembrook {

// A read-only list box showing a TLineText (it installs the text's OnChange
// hook, so one view per text). After a left click it reports the line that
// holds the text cursor, which is the line the click landed on.
class TLineTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TLineTextView(TLineText& text, QWidget* parent = nullptr);
    ~TLineTextView() override;

    // The line holding the text cursor (start of the selection).
    int CursorLine() const;
    // Puts the cursor on `line` and reports a click there, as the mouse does.
    void ClickLine(int line);

signals:
    void LineClicked(int line);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Refresh();
    TLineText& text;
};

} // namespace tembrook
