#pragma once
#include "business/BusinessTableFilter.h"
#include "business/BusinessTableModel.h"

#include <QWidget>

class QCheckBox;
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
// On request it adds each business's woodshed: the supply within the chosen
// reach of its municipality and how many of its kind share that reach.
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
    QCheckBox* WoodshedCB = nullptr; // shows the woodshed columns

    QTableView* Table = nullptr;

signals:
    // The user chose the row of region.Kojo[kind].Spec[index].
    void BusinessChosen(int kind, int index);
    // The woodshed columns were switched on or off; whoever holds the
    // predictions fills them (Model().SetWoodsheds) or unticks WoodshedCB.
    void WoodshedsWanted(bool on);

private:
    void ShowCount();
    void ShowWoodshedColumns(bool on);

    TBusinessTableModel model;
    TBusinessTableFilter filter;
    bool selecting = false;
};

} // namespace tembrook
