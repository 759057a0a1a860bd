#pragma once
#include "report/Report.h"

#include <QDialog>
#include <QImage>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace tembrook {

class TDateField;
class TReportRender;

// The report's pages as pictures, side by side to show them whole or one
// below the other at a zoom.
class TReportPageView : public QWidget {
public:
    enum class TMode { FitInView, FitToWidth, Zoom };
    explicit TReportPageView(QScrollArea* area);
    void SetPages(std::vector<QImage> shown);
    int PageCount() const { return int(pages.size()); }
    TMode Mode() const { return mode; }
    // Screen pixels per page picture pixel.
    double ZoomFactor() const { return zoom; }
    void FitInView();
    void FitToWidth();
    void ZoomBy(double factor);
    // The layout again for the area's size (its viewport was resized).
    void Arrange();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QScrollArea* area;
    std::vector<QImage> pages;
    TMode mode = TMode::FitInView;
    double zoom = 1;
};

// The municipality report in a preview: the construction start and the species
// of the resource status can be changed; the PDF is saved through the checked
// write path, and the pages print on any printer. The pages are gathered and
// painted on a worker (TReportRender): the window opens at once and shows them
// when they are ready. Only forwards to the report library.
class TReportForm : public QDialog {
    Q_OBJECT
public:
    // region must outlive the window; data are the requirements of municipality no.
    TReportForm(const TRegion& region, int no, TBuzaiData data, const TReportOptions& options, QWidget* parent = nullptr);
    ~TReportForm() override;

    // The report shown (the last one rendered); empty before the first.
    const std::optional<TReport>& Report() const;
    // Pages are being rendered for the options shown.
    bool Busy() const;
    TReportRender& Render() { return *render; }
    // Writes the PDF to path; a failure is shown in a message box and returned.
    TResult<> SavePdf(const std::filesystem::path& path);

    TReportPageView* Preview = nullptr;
    QLabel* StateLbl = nullptr; // "作成中…" while the pages are rendered
    TDateField* ChakkoEdit = nullptr;
    QPushButton* FitWidthBtn = nullptr;
    QPushButton* FitPageBtn = nullptr;
    QPushButton* ZoomInBtn = nullptr;
    QPushButton* ZoomOutBtn = nullptr;
    QComboBox* JushuCombo = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* PrintBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override; // the pages follow the window's size

private:
    void OptionsChange();
    void SaveBtnClick();
    void PrintBtnClick();
    void ShowRendered();

    TReportOptions options;
    TReportRender* render = nullptr;
    std::unique_ptr<QPrinter> printer;
};

// The report of the plan's municipality with its reach, kinds, species, start
// and requirements, opened as a modal window; a report that cannot be gathered
// shows its reason instead.
void ShowReportForm(QWidget* parent, const TRegion& region, const TPlan& plan);

} // namespace tembrook
