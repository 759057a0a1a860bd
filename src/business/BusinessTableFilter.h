#pragma once
#include "business/BusinessTableModel.h"

#include <QSortFilterProxyModel>
#include <optional>

namespace tembrook {

// The business table as a planner narrows and orders it: one kind or all, a
// text found in the name, municipality or products, and "within N km" by road
// (a business no road reaches is then left out). Any column sorts; the
// distance and woodshed columns put the rows without a value last whichever way, and
// equal values keep the lists' order (distance, then the line in Kojo.csv).
class TBusinessTableFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TBusinessTableFilter(QObject* parent = nullptr);

    void SetKind(int kind); // 0..4, or -1 for every kind
    void SetText(const QString& text);
    void SetWithinKm(std::optional<double> km);
    int Kind() const { return kind; }

    // "12 / 280 件": the rows shown of the rows the table holds.
    QString CountText() const;
    // The proxy row of business region.Kojo[kind].Spec[index]; -1 when filtered out or absent.
    int RowOf(int kind, int index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    int kind = -1;
    QString text;
    std::optional<double> withinKm;
};

} // namespace tembrook
