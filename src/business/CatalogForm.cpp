/*
 * Shows one catalogue picture at a time with its file name and buttons to step through the flagged
 * entries. The show event and both step buttons go through TCatalogForm::CatalogLoad, which has
 * the free function of that name pick the page, then updates buttons, name and picture. The
 * position is kept in lists, not in the window.
 */
#include "business/CatalogForm.h"

#include "business/Catalog.h"
#include "platform/Message.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

namespace tembrook {

void TPictureView::SetPicture(const QImage& image)
{
    picture = image;
    update();
}

void TPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), picture); // stretched, aspect ratio not kept
}

TCatalogForm::TCatalogForm(const TRegion& region, TBusinessLists& lists, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      region(region), lists(lists)
{
    setWindowTitle(QStringLiteral("木製品カタログ"));
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    setMinimumSize(400, 300);

    CatalogImg = new TPictureView(this);
    CatalogImg->SetPicture(CatalogPlaceholder(750, 525));
    // The file name has a line of its own, so the picture's last line (TEL) stays visible.
    NoLbl = new QLabel(this);
    PrevBtn = new QPushButton(QStringLiteral("前のカタログへ"), this);
    QuitBtn = new QPushButton(QStringLiteral("カタログ表示終了"), this);
    NextBtn = new QPushButton(QStringLiteral("次のカタログへ"), this);
    // 750 + 8 wide and 525 + 61 high: resizeEvent takes these margins off again.
    resize(758, 586); // the picture 750 x 525 as designed
    connect(PrevBtn, &QPushButton::clicked, this, &TCatalogForm::PrevBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &TCatalogForm::QuitBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TCatalogForm::NextBtnClick);
}

void TCatalogForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture takes what the name line and the buttons leave.
    const int w = width(), h = height();
    // The picture ends at h - 57 and the name line at h - 37, just above the buttons at h - 34.
    CatalogImg->setGeometry(4, 4, w - 8, h - 61);
    NoLbl->setGeometry(4, h - 55, w - 8, 18);
    PrevBtn->setGeometry(4, h - 34, 160, 30);
    QuitBtn->setGeometry((w - 160) / 2, h - 34, 160, 30);
    NextBtn->setGeometry(w - 164, h - 34, 160, 30);
}

void TCatalogForm::CatalogLoad(int step)
{
    // Qualified, because the member of the same name hides the free function.
    const std::optional<TCatalogPage> page = tembrook::CatalogLoad(region, lists, step);
    // With no flagged entry that way, buttons, name and picture stay as they are.
    if (!page) return;
    PrevBtn->setEnabled(page->PrevEnabled);
    NextBtn->setEnabled(page->NextEnabled);
    NoLbl->setText(page->FileName);
    // On failure the previous picture stays.
    if (const auto picture = CatalogPicture(page->Path))
        CatalogImg->SetPicture(picture.Value());
    else
        ShowMessage(picture.Error());
}

void TCatalogForm::QuitBtnClick()
{
    close();
}

void TCatalogForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show event comes from the window system, as when a minimised window is
    // restored; loading then would throw the user back to the first catalogue.
    if (!event->spontaneous()) CatalogLoad(0);
}

} // namespace tembrook
