// The report's preview window on the demo region: it shows both pages, follows
// its options, and saves the PDF or says why not, leaving no file.
#include "DemoRegion.h"

#include "app/BatchCommand.h"
#include "platform/TextFile.h"
#include "platform/Message.h"
#include "report/ReportForm.h"
#include "report/ReportPages.h"

#include <QApplication>
#include <QPushButton>
#include <QLineEdit>
#include <QComboBox>
#include "chart/DateField.h"
#include <QSignalSpy>
#include <QTest>
#include "report/ReportRender.h"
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
    TReportForm form(*region, no, data, {150, QDate(2026, 12, 15), QDate(2027, 6, 1), 0});
    form.show();
    // The window shows before the pages: they come from the worker.
    EXPECT_TRUE(form.Busy());
    EXPECT_FALSE(form.Report());
    EXPECT_FALSE(form.SaveBtn->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Busy(); }, 60000));
    ASSERT_TRUE(form.Report());
    EXPECT_EQ(form.Preview->PageCount(), 2);
    EXPECT_TRUE(form.SaveBtn->isEnabled());

    form.JushuCombo->setCurrentIndex(2);
    form.ChakkoEdit->setDate(QDate(2027, 9, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Busy(); }, 60000));
    EXPECT_EQ(form.Report()->Options.Species, 2);
    EXPECT_EQ(form.Report()->Options.Start, QDate(2027, 9, 1));
    EXPECT_EQ(form.Report()->Options.Km, 150);

    // Enter in the typed date applies it and nothing else (no save dialog).
    QSignalSpy saveClicks(form.SaveBtn, &QPushButton::clicked);
    for (const QPushButton* b : form.findChildren<QPushButton*>())
        ASSERT_FALSE(b->isDefault() || b->autoDefault()) << b->text().toStdString(); // else Enter would press it
    form.ChakkoEdit->LineEdit()->setFocus();
    form.ChakkoEdit->LineEdit()->setText(QStringLiteral("2027/10/01"));
    QTest::keyClick(form.ChakkoEdit->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.ChakkoEdit->date(), QDate(2027, 10, 1));
    EXPECT_EQ(saveClicks.count(), 0);
    EXPECT_TRUE(form.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Busy(); }, 60000));
    EXPECT_EQ(form.Report()->Options.Start, QDate(2027, 10, 1));

    // Zoom: fit to the page's width, steps, and back to the whole pages.
    form.FitWidthBtn->click();
    EXPECT_EQ(form.Preview->Mode(), TReportPageView::TMode::FitToWidth);
    const double fitted = form.Preview->ZoomFactor();
    form.ZoomInBtn->click();
    EXPECT_GT(form.Preview->ZoomFactor(), fitted);
    form.FitPageBtn->click();
    EXPECT_EQ(form.Preview->Mode(), TReportPageView::TMode::FitInView);
    EXPECT_LT(form.Preview->ZoomFactor(), fitted);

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

// Options changed while a render runs never show its stale pages: only the
// newest options are rendered and shown, once, and the window is never made to wait.
TEST(ReportRender, RendersOnAWorkerAndDropsStaleResults)
{
    TStatusPanels status;
    const auto region = LoadBatchRegion(testing::DemoRegionDir(), status);
    constexpr int no = 12;
    TBuzaiData data;
    ASSERT_TRUE(LoadBuzai(*region, no, data));
    TReportRender render(*region, no, data, 40);
    QSignalSpy rendered(&render, &TReportRender::Rendered);
    const QDate today(2026, 12, 15);
    render.Start({100, today, QDate(2027, 4, 1), 0});
    // Start returns before anything is rendered: results come through the event loop.
    EXPECT_TRUE(render.Busy());
    EXPECT_FALSE(render.Report());
    render.Start({100, today, QDate(2027, 5, 1), 1});
    render.Start({100, today, QDate(2027, 6, 1), 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !render.Busy(); }, 60000));
    EXPECT_EQ(rendered.count(), 1);
    ASSERT_TRUE(render.Report());
    EXPECT_EQ(render.Report()->Options.Species, 2);
    EXPECT_EQ(render.Report()->Options.Start, QDate(2027, 6, 1));
    EXPECT_EQ(render.Dropped(), 2);
    ASSERT_EQ(render.Pages().size(), std::size_t(ReportPageCount));
    EXPECT_EQ(render.Pages()[0].width(), 331); // 210 mm at 40 dpi
    // The pictures are the pages as the PDF paints them: not blank.
    const QImage& first = render.Pages()[0];
    int inked = 0;
    for (int y = 0; y < first.height(); y += 4)
        for (int x = 0; x < first.width(); x += 4) inked += (first.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_GT(inked, 100);

    // A render finished with no newer options is shown; a destroyed render waits for its worker.
    render.Start({100, today, QDate(2027, 7, 1), 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !render.Busy(); }, 60000));
    EXPECT_EQ(rendered.count(), 2);
    EXPECT_EQ(render.Dropped(), 2);
    {
        TReportRender abandoned(*region, no, data, 40);
        abandoned.Start({100, today, QDate(2027, 7, 1), 0});
    }
}

} // namespace
} // namespace tembrook
