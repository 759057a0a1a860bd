#pragma once
#include "business/BusinessLists.h"

#include <QWidget>
#include <functional>

class QPushButton;

namespace tembrook {

class TBusinessListView;

// Called with the clicked list and line; the main window runs KojoSelect there
// (Info2MemClick) because only it knows KenikiRG and the map.
using TListClick = std::function<void(TBusinessBox sender, int line)>;

// The nearby-business window "近隣事業体の一覧": KojoMem (lists.KojoMem) and a
// close button docked at the bottom. Resizable; the list is taller than the
// window, so enlarging the window reveals more lines.
class TKojoForm : public QWidget {
    Q_OBJECT
public:
    TKojoForm(TBusinessLists& lists, TListClick info2MemClick, QWidget* parent = nullptr);

    void KojoMemClick(int line);
    void QuitBtnClick();  // hides Info3Pnl, then closes

signals:
    // The window was closed (by its button, its frame or the main window):
    // what its list marked on the map goes.
    void Closed();

public:
    TBusinessListView* KojoMem = nullptr;
    QPushButton* QuitBtn = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TBusinessLists& lists;
    TListClick info2MemClick;
};

} // namespace tembrook
