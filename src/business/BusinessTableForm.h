#pragma once
#include "business/BusinessTableFilter.h"
#include "business/BusinessTableModel.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;

namespace tembrook {

// The business table "事業体の表": every business of the shown kinds with its
// kind, name, road distance (or no road), municipality, catalogue and
// products; sorted by a header click, narrowed by kind, text and "within N
// km", with the count of the rows shown. Choosing a row says which business.
class TBusinessTableForm : public QWidget {
    Q_OBJECT
public:
    explicit TBusinessTableForm(const TRegion& region, QWidget* parent = nullptr);

    TBusinessTableModel& Model() { return model; }
    TBusinessTableFilter& Filter() { return filter; }
    // Makes the row of region.Kojo[kind].Spec[index] current, if it is shown (no signal).
    void SelectBusiness(int kind, int index);
    // The rows as the table shows them now, filtered and in its order.
    std::vector<TBusinessRow> ShownRows() const;

    QComboBox* KindCombo = nullptr;
    QLineEdit* TextEdit = nullptr;
    QSpinBox* WithinSpin = nullptr; // 0: no limit
    QLabel* CountLbl = nullptr;
    QTableView* Table = nullptr;

signals:
    // The user chose the row of region.Kojo[kind].Spec[index].
    void BusinessChosen(int kind, int index);

private:
    void ShowCount();

    TBusinessTableModel model;
    TBusinessTableFilter filter;
    bool selecting = false;
};

} // namespace tembrook
