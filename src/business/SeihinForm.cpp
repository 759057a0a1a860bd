/*
 * Lets the user pick a product kind and click a business in the resulting list. The window builds
 * no list itself: a choice is stored in lists.SeihinRGIndex and catalogBtnClick is called to
 * rebuild, while line clicks are passed on to info2MemClick. Both callbacks may be empty, in which
 * case nothing is called.
 */
#include "business/SeihinForm.h"

#include "business/BusinessListView.h"
#include "business/Seihin.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tembrook {

TSeihinForm::TSeihinForm(TBusinessLists& lists, std::function<void()> catalogBtnClick, TListClick info2MemClick,
                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      lists(lists), catalogBtnClick(std::move(catalogBtnClick)), info2MemClick(std::move(info2MemClick))
{
    setWindowTitle(QStringLiteral("製品カタログ一覧"));
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    setFixedSize(278, 377);

    SeihinRG = new QGroupBox(QStringLiteral("製品種別"), this);
    SeihinRG->setGeometry(6, 4, 96, 318);
    auto* column = new QVBoxLayout(SeihinRG);
    column->setContentsMargins(6, 4, 2, 4);
    column->setSpacing(0);
    seihinButtons = new QButtonGroup(this);
    for (int k = 0; k < ShubetsuCount; ++k) {
        auto* item = new QRadioButton(ShubetsuName[static_cast<std::size_t>(k)], SeihinRG);
        column->addWidget(item);
        // The button id is the product kind's index, which idClicked hands to SeihinRGClick.
        seihinButtons->addButton(item, k);
    }
    // An index out of range shows item 0 as chosen but leaves the stored index unchanged.
    const int chosen = (lists.SeihinRGIndex >= 0 && lists.SeihinRGIndex < ShubetsuCount) ? lists.SeihinRGIndex : 0;
    seihinButtons->button(chosen)->setChecked(true);
    connect(seihinButtons, &QButtonGroup::idClicked, this, &TSeihinForm::SeihinRGClick);

    SeihinMem = new TBusinessListView(lists.SeihinMem, this);
    SeihinMem->setGeometry(104, 8, 170, 361);
    connect(SeihinMem, &TBusinessListView::LineClicked, this, &TSeihinForm::SeihinMemClick);

    QuitBtn = new QPushButton(QStringLiteral("閉じる"), this);
    QuitBtn->setGeometry(12, 334, 84, 30);
    connect(QuitBtn, &QPushButton::clicked, this, &TSeihinForm::QuitBtnClick);
}

void TSeihinForm::SeihinRGClick(int index)
{
    if (index < 0 || index >= ShubetsuCount) return;
    // Needed when called from code; after a mouse click the button is already checked. setChecked
    // does not emit idClicked, so this cannot re-enter.
    if (QAbstractButton* item = seihinButtons->button(index); item && !item->isChecked()) item->setChecked(true);
    // Must be stored before the callback, since SeihinIchiran reads the kind from here.
    lists.SeihinRGIndex = index;
    if (catalogBtnClick) catalogBtnClick();
}

void TSeihinForm::SeihinMemClick(int line)
{
    if (info2MemClick) info2MemClick(TBusinessBox::SeihinMem, line);
}

void TSeihinForm::QuitBtnClick()
{
    lists.SetInfo3PnlVisible(false);
    close();
}

} // namespace tembrook
