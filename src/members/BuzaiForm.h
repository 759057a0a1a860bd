#pragma once
#include "members/Buzai.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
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
    // Shows municipality no (0 = none) until SetMunicipality names another.
    TBuzaiForm(const TRegion& region, int no, QWidget* parent = nullptr);

    // The municipality the next showing loads.
    void SetMunicipality(int no) { shichosonNo = no; }
    int Shichoson() const { return shichosonNo; }

    // Loads the data of the municipality and shows the window. When Kidori.txt or the
    // requirement file cannot be read, shows the message and stays hidden (returns false).
    bool Open();
    // What ShigenBtn does (the main window shows its resource-status window).
    void SetShowShigen(std::function<void()> showShigen) { this->showShigen = std::move(showShigen); }

    // Whether the shown window holds counts that differ from the requirement file.
    bool HasUnsavedEdits();
    // Before the edits would be lost (quit, another selection, closing the window):
    // asks 保存 / 破棄 / キャンセル when there are unsaved edits. Returns false when
    // the user cancels or the save fails, so the caller goes no further.
    bool ResolveUnsavedEdits();

    // Counts of a saved plan for municipality no: its next showing starts from
    // them (as unsaved edits over the requirement file).
    void SetPlanMembers(int no, std::optional<TMembers> members);
    // The counts for municipality no that are not in its requirement file: the
    // window's while it shows them, or a plan's not yet shown; nullopt for none.
    std::optional<TMembers> EditedMembers(int no);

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
    QLabel* HintLbl; // why the entry typed into a count is or was refused

signals:
    // The counts EditedMembers gives may have changed (typed, saved, dropped, window shown or hidden).
    void EditsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowSpecies(int species);
    void FocusChanged(QWidget* old, QWidget* now);
    void MarkOverMaximum(int row);
    void ShowTitle();
    // Drops the unsaved edits: the counts of the last load or save.
    void DiscardEdits();

    const TRegion& region;
    int shichosonNo = 0;
    TBuzaiData data;
    TMembers savedMembers{}; // the counts as last loaded or saved
    int planNo = 0;          // municipality of planMembers
    std::optional<TMembers> planMembers;
    bool discarding = false; // closing after the edits were saved or dropped: nothing to ask
    std::function<void()> showShigen;
    std::optional<int> chosenSpecies; // set by the first species click; row heights follow it
    int shownSpecies = 0;             // the species column 3 holds
    bool loadedForShow = false;       // Open has just loaded; the show event need not reload
    bool storing = false;             // a store is under way (its message box deactivates us)
};

} // namespace tembrook
