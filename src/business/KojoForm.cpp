/*
 * Shows the list held in lists.KojoMem above a close button and hands each clicked line to the
 * callback given at construction. The window does not interpret the line itself. However it is
 * closed, closeEvent emits Closed.
 */
#include "business/KojoForm.h"

#include "business/BusinessListView.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QResizeEvent>

namespace tembrook {

namespace {
constexpr int QuitBtnHeight = 25;
}

TKojoForm::TKojoForm(TBusinessLists& lists, TListClick info2MemClick, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      lists(lists), info2MemClick(std::move(info2MemClick))
{
    setWindowTitle(QStringLiteral("近隣事業体の一覧"));
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    // Qt holds back the resize event of a hidden widget until it is shown, so KojoMem and QuitBtn
    // exist when resizeEvent uses them.
    resize(251, 413);

    // Fills the window above the button: a longer list scrolls, and enlarging
    // the window shows more of it.
    KojoMem = new TBusinessListView(lists.KojoMem, this);
    KojoMem->setGeometry(0, 0, 248, 413 - QuitBtnHeight);
    connect(KojoMem, &TBusinessListView::LineClicked, this, &TKojoForm::KojoMemClick);

    QuitBtn = new QPushButton(QStringLiteral("閉じる"), this);
    QuitBtn->raise();
    connect(QuitBtn, &QPushButton::clicked, this, &TKojoForm::QuitBtnClick);
}

void TKojoForm::KojoMemClick(int line)
{
    if (info2MemClick) info2MemClick(TBusinessBox::KojoMem, line);
}

void TKojoForm::QuitBtnClick()
{
    // Only the button comes through here; closing by the frame leaves the panel as it is.
    lists.SetInfo3PnlVisible(false);
    close();
}

void TKojoForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit Closed();
}

void TKojoForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    KojoMem->setGeometry(0, 0, width(), height() - QuitBtnHeight);
    // At the initial height of 413 the list gets 388 and the button starts at 388.
    QuitBtn->setGeometry(0, height() - QuitBtnHeight, width(), QuitBtnHeight);
}

} // namespace tembrook
