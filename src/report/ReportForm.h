#pragma once
#include "report/Report.h"

#include <QDialog>

class QComboBox;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace tembrook {

class TDateField;

// The municipality report in a preview: the construction start and the species
// of the resource status can be changed; the PDF is saved through the checked
// write path, and the pages print on any printer. Only forwards to the report
// library.
class TReportForm : public QDialog {
    Q_OBJECT
public:
    // report.Region must outlive the window; data are the requirements it was built from.
    TReportForm(TReport report, TBuzaiData data, QWidget* parent = nullptr);
    ~TReportForm() override;

    const TReport& Report() const { return report; }
    // Writes the PDF to path; a failure is shown in a message box and returned.
    TResult<> SavePdf(const std::filesystem::path& path);

    QPrintPreviewWidget* Preview = nullptr;
    TDateField* ChakkoEdit = nullptr;
    QPushButton* FitWidthBtn = nullptr;
    QPushButton* FitPageBtn = nullptr;
    QPushButton* ZoomInBtn = nullptr;
    QPushButton* ZoomOutBtn = nullptr;
    QComboBox* JushuCombo = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* PrintBtn = nullptr;

private:
    void OptionsChange();
    void SaveBtnClick();
    void PrintBtnClick();

    TReport report;
    TBuzaiData data;
    std::unique_ptr<QPrinter> printer;
};

// The report of municipality no (1..179) with the reach of km, opened as a modal
// window; a report that cannot be gathered shows its reason instead.
void ShowReportForm(QWidget* parent, const TRegion& region, int no, int km);

} // namespace tembrook
