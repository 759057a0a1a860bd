#pragma once
#include "plan/PlanModel.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;

namespace tembrook {

// The own layers in the legend dock: each one shown or hidden by its check
// box, listed top first as the map stacks them, moved up and down, removed,
// and styled (colour, width, point symbol). It edits the plan model's layer
// list and nothing else; the map and the legend follow the model.
class TOwnLayersPanel : public QWidget {
    Q_OBJECT
public:
    explicit TOwnLayersPanel(TPlanModel& plan, QWidget* parent = nullptr);

    // The row of the list shown for layer index (the list shows the top layer first).
    int RowOf(int layer) const;
    QListWidget* List() const { return list; }

signals:
    // レイヤを追加... was pressed.
    void AddRequested();

private:
    void Refill();
    void ShowStyle();
    int CurrentLayer() const;  // -1 for none
    void Edit(const std::function<void(std::vector<TOwnLayer>&, int)>& change);
    void ChooseColour();

    TPlanModel& plan;
    QListWidget* list;
    QPushButton* up;
    QPushButton* down;
    QPushButton* remove;
    QPushButton* colour;
    QDoubleSpinBox* width;
    QComboBox* symbol;
    bool filling = false;
};

} // namespace tembrook
