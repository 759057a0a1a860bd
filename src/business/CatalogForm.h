#pragma once
#include "business/BusinessLists.h"
#include "model/Region.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tembrook {

// Paints a picture stretched to its own size (aspect ratio not kept).
class TPictureView : public QWidget {
public:
    explicit TPictureView(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetPicture(const QImage& image);
    const QImage& Picture() const { return picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture;
};

// The catalogue viewer "木製品カタログ": the flagged catalogues of the business
// shown last, one at a time. Showing it loads the first one.
class TCatalogForm : public QWidget {
    Q_OBJECT
public:
    TCatalogForm(const TRegion& region, TBusinessLists& lists, QWidget* parent = nullptr);

    void CatalogLoad(int step);  // 0 first, +1 next, -1 previous
    void PrevBtnClick() { CatalogLoad(-1); }
    void NextBtnClick() { CatalogLoad(+1); }
    void QuitBtnClick();

    TPictureView* CatalogImg = nullptr;
    QLabel* NoLbl = nullptr;
    QPushButton* PrevBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    QPushButton* NextBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const TRegion& region;
    TBusinessLists& lists;
};

} // namespace tembrook
