#pragma once
#include "map/MapLegend.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace tembrook {

// The map's legend in a pane of its own (the legend dock): every entry the
// scene says it draws, asked for at each repaint.
class TMapLegendView : public QWidget {
public:
    using TEntries = std::function<std::vector<TLegendEntry>()>;
    explicit TMapLegendView(TEntries entries, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TEntries entries;
};

} // namespace tembrook
