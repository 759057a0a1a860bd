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
    setFixedSize(758, 568);

    CatalogImg = new TPictureView(this);
    CatalogImg->setGeometry(4, 4, 750, 525);
    CatalogImg->SetPicture(CatalogPlaceholder(750, 525));

    NoLbl = new QLabel(this);
    NoLbl->setGeometry(4, 4 + 525 - 18, 90, 18);
    NoLbl->setAutoFillBackground(true);  // readable over any picture
    NoLbl->raise();

    PrevBtn = new QPushButton(QStringLiteral("前のカタログへ"), this);
    PrevBtn->setGeometry(4, 534, 160, 30);
    QuitBtn = new QPushButton(QStringLiteral("カタログ表示終了"), this);
    QuitBtn->setGeometry(299, 534, 160, 30);
    NextBtn = new QPushButton(QStringLiteral("次のカタログへ"), this);
    NextBtn->setGeometry(594, 534, 160, 30);
    connect(PrevBtn, &QPushButton::clicked, this, &TCatalogForm::PrevBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &TCatalogForm::QuitBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TCatalogForm::NextBtnClick);
}

void TCatalogForm::CatalogLoad(int step)
{
    const std::optional<TCatalogPage> page = tembrook::CatalogLoad(region, lists, step);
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
    if (!event->spontaneous()) CatalogLoad(0);
}

} // namespace tembrook
