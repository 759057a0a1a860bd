#pragma once
#include "business/BusinessLists.h"
#include "business/KojoForm.h"

#include <QWidget>
#include <array>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace tembrook {

class TBusinessListView;

// The product-catalogue list "製品カタログ一覧": SeihinRG with the eleven product
// kinds, SeihinMem (lists.SeihinMem) and a close button. Fixed size.
// catalogBtnClick is the main window's CatalogBtnClick (SeihinIchiran, then show
// this window); info2MemClick runs the list click as for TKojoForm.
class TSeihinForm : public QWidget {
    Q_OBJECT
public:
    TSeihinForm(TBusinessLists& lists, std::function<void()> catalogBtnClick, TListClick info2MemClick,
                QWidget* parent = nullptr);

    // Chooses item `index` (0..10) as a click on it does: stores it in
    // lists.SeihinRGIndex and rebuilds the list.
    void SeihinRGClick(int index);
    void SeihinMemClick(int line);
    void QuitBtnClick();  // hides Info3Pnl, then closes

    QGroupBox* SeihinRG = nullptr;
    TBusinessListView* SeihinMem = nullptr;
    QPushButton* QuitBtn = nullptr;

private:
    TBusinessLists& lists;
    std::function<void()> catalogBtnClick;
    TListClick info2MemClick;
    QButtonGroup* seihinButtons = nullptr;
};

} // namespace tembrook
