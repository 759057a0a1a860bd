#pragma once
#include "platform/LineText.h"

#include <QTextEdit>
#include <functional>

namespace tembrook {

// A read-only list box showing a TLineText (it installs the text's OnChange
// hook, so one view per text). After a left click it reports the line that
// holds the text cursor, which is the line the click landed on.
// Lines sit at a fixed pitch of LinePitch pixels in an 11-pixel font, so the
// boxes hold as many lines as they were laid out for (a 1061-pixel list
// shows all 81 lines); a shorter box scrolls.
class TLineTextView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int LinePitch = 13;  // pixels per line

    explicit TLineTextView(TLineText& text, QWidget* parent = nullptr);
    ~TLineTextView() override;

    // The line holding the text cursor (start of the selection).
    int CursorLine() const;
    // Puts the cursor on `line` and reports a click there, as the mouse does.
    void ClickLine(int line);
    // The tooltip of each line (none where it returns an empty text).
    void SetLineTips(std::function<QString(int line)> tips) { lineTips = std::move(tips); }

signals:
    void LineClicked(int line);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;  // the lines' tooltips

private:
    void Refresh();
    TLineText& text;
    std::function<QString(int)> lineTips;
};

} // namespace tembrook
