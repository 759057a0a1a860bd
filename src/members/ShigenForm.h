#pragma once
#include "model/Region.h"

#include <QWidget>

class QPushButton;

namespace tembrook {

class TBuzaiForm;
class TMembersRadioGroup;
class TMembersGrid;

// "資源の状況": predicted logs per diameter class against the logs the member
// requirements of the requirement window would consume. Writes nothing.
class TShigenForm : public QWidget {
    Q_OBJECT
public:
    TShigenForm(TRegion& region, TBuzaiForm& buzai, QWidget* parent = nullptr);

    // Shows the window (each new showing follows the requirement window's species).
    void Open();

    // Handlers.
    void FormShow();
    void JushuRGClick();
    void QuitBtnClick();
    void RefreshTable(int species);

    TMembersRadioGroup* JushuRG;
    TMembersGrid* ShigenSG;
    QPushButton* UpdateBtn;
    QPushButton* QuitBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TRegion& region;
    TBuzaiForm& buzai;
};

} // namespace tembrook
