#pragma once
#include "business/BusinessListModel.h"

#include <QListView>

namespace tembrook {

// A read-only list box showing a business list model, one line per item at a
// fixed pitch of LinePitch pixels in an 11-pixel font, so the boxes hold as
// many lines as they were laid out for (a 1061-pixel list shows all 81 lines);
// a shorter box scrolls. A left click on a line reports its item; the item's
// entry says which business it stands for. Tooltips come from the model.
class TBusinessListView : public QListView {
    Q_OBJECT
public:
    static constexpr int LinePitch = 13; // pixels per line

    explicit TBusinessListView(TBusinessListModel& model, QWidget* parent = nullptr);

    // The text the view shows, one line per item, and that of line `line`.
    QString Text() const;
    QString LineText(int line) const;
    // Where line `line` is drawn, in viewport pixels.
    QRect LineRect(int line) const;
    // Reports a click on `line`, as the mouse does.
    void ClickLine(int line);

signals:
    void LineClicked(int line);
};

} // namespace tembrook
