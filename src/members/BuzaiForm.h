#pragma once
#include "members/Buzai.h"

#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace tembrook {

class TMembersRadioGroup;
class TMembersGrid;

// "必要部材の設定": required pieces per member size for the selected municipality and
// species, beside the largest counts its predicted logs could yield. Hidden, not destroyed,
// when closed; the species choice and row heights stay between showings.
class TBuzaiForm : public QWidget {
    Q_OBJECT
public:
    // Shows municipality no (0 = none) until SetShichoson names another.
    TBuzaiForm(const TRegion& region, int no, QWidget* parent = nullptr);

    // The municipality the next showing loads.
    void SetShichoson(int no) { shichosonNo = no; }
    int Shichoson() const { return shichosonNo; }

    // Loads the data of the municipality and shows the window. When Kidori.txt or the
    // requirement file cannot be read, shows the message and stays hidden (returns false).
    bool Open();
    // What ShigenBtn does (the main window shows its resource-status window).
    void SetShowShigen(std::function<void()> showShigen) { this->showShigen = std::move(showShigen); }

    // Read by the resource-status window.
    const TBuzaiData& Data() const { return data; }
    const TMembers& Members() const { return data.Members; }
    const TKidori& Kidori() const { return data.Kidori; }
    const TMembers& capMembers() const { return data.capMembers; }
    int JushuIndex() const;

    // Handlers.
    bool FormShow();
    void JushuRGClick();
    bool MemberSGExit();
    void SaveBtnClick();
    void AbortBtnClick();
    void ShigenBtnClick();

    TMembersRadioGroup* JushuRG;
    TMembersGrid* MemberSG;
    QPushButton* ShigenBtn;
    QPushButton* AbortBtn;
    QPushButton* SaveBtn;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowSpecies(int species);
    void FocusChanged(QWidget* old, QWidget* now);

    const TRegion& region;
    int shichosonNo = 0;
    TBuzaiData data;
    std::function<void()> showShigen;
    std::optional<int> chosenSpecies; // set by the first species click; row heights follow it
    int shownSpecies = 0;             // the species column 3 holds
    bool loadedForShow = false;       // Open has just loaded; the show event need not reload
    bool storing = false;             // a store is under way (its message box deactivates us)
};

} // namespace tembrook
