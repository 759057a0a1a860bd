// The report's preview window on the demo region: it shows both pages, follows
// its options, and saves the PDF or says why not, leaving no file.
#include "DemoRegion.h"

#include "app/BatchCommand.h"
#include "platform/TextFile.h"
#include "platform/Message.h"
#include "report/ReportForm.h"

#include <QApplication>
#include <QPushButton>
#include <QComboBox>
#include "chart/DateField.h"
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

TEST(ReportForm, PreviewsBothPagesFollowsItsOptionsAndSavesThroughTheCheckedPath)
{
    TStatusPanels status;
    const auto region = LoadBatchRegion(testing::DemoRegionDir(), status);
    constexpr int no = 12;
    TBuzaiData data;
    ASSERT_TRUE(LoadBuzai(*region, no, data));
    auto report = BuildReport(*region, no, data, {150, QDate(2026, 12, 15), QDate(2027, 6, 1), 0});
    ASSERT_TRUE(report) << report.Error().toStdString();
    TReportForm form(std::move(report.Value()), data);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.Preview->pageCount(), 2);

    form.JushuCombo->setCurrentIndex(2);
    form.ChakkoEdit->setDate(QDate(2027, 9, 1));
    EXPECT_EQ(form.Report().Options.Species, 2);
    EXPECT_EQ(form.Report().Options.Start, QDate(2027, 9, 1));
    EXPECT_EQ(form.Report().Options.Km, 150);

    // Zoom: fit to the page's width, steps, and back to the whole pages.
    form.FitWidthBtn->click();
    EXPECT_EQ(form.Preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    const qreal fitted = form.Preview->zoomFactor();
    form.ZoomInBtn->click();
    EXPECT_GT(form.Preview->zoomFactor(), fitted);
    form.FitPageBtn->click();
    EXPECT_EQ(form.Preview->zoomMode(), QPrintPreviewWidget::FitInView);

    QTemporaryDir dir;
    TMessageRecorder messages;
    const std::filesystem::path missing = std::filesystem::path(dir.path().toStdString()) / "missing" / "r.pdf";
    EXPECT_FALSE(form.SavePdf(missing));
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].contains(QString::fromStdString(missing.string())));
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));

    const std::filesystem::path saved = std::filesystem::path(dir.path().toStdString()) / "r.pdf";
    ASSERT_TRUE(form.SavePdf(saved));
    EXPECT_TRUE(ReadFileBytes(saved).value_or(QByteArray()).startsWith("%PDF-"));
}

} // namespace
} // namespace tembrook
