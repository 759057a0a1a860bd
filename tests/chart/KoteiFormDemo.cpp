// Shows the process chart window and drags its start line with synthetic
// mouse events, pausing at each stage so that screenshots can be taken
// (run under xvfb-run; not part of ctest). Prints each stage as it happens.
#include "ChartFixture.h"

#include "chart/KoteiChart.h"
#include "chart/KoteiForm.h"
#include "platform/Round.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace tembrook;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    const int stepMs = argc > 1 ? std::atoi(argv[1]) : 1500;

    auto region = test::FixtureRegion();
    TKoteiForm form(*region, test::FixtureMunicipality);
    form.SetToday([] { return QDate(2027, 1, 5); });
    form.move(0, 0);
    form.show();

    auto columnFor = [&](int worldX) {
        TKoteiChart chart(form.KoteiImg->Image(), region->ZendoNoki, region->ShichosonData[7].GenbokuNoki);
        for (int x = 0; x < ChartWidthPx; ++x)
            if (RoundHalfEven(chart.WorldPoint(x, 0).x()) == worldX) return x;
        return 0;
    };
    auto say = [&](const char* stage) {
        std::printf("%s: Chakko %s, MouseLbl '%s', status '%s'\n", stage, qPrintable(DateText(form.Chakko)),
                    qPrintable(form.MouseLbl->text()), qPrintable(form.KoteiSBPanel1->text()));
        std::fflush(stdout);
    };
    const int row = 150;
    const int grab = columnFor(155);

    say("shown");
    QTimer::singleShot(stepMs, [&] {
        QTest::mousePress(form.KoteiImg, Qt::LeftButton, {}, QPoint(grab, row));
        // Drag left in small steps to the middle of the June column.
        for (int x = grab; x >= columnFor(134); x -= 4) QTest::mouseMove(form.KoteiImg, QPoint(x, row));
        QTest::mouseMove(form.KoteiImg, QPoint(columnFor(134), row));
        say("dragging");
    });
    QTimer::singleShot(3 * stepMs, [&] {
        QTest::mouseRelease(form.KoteiImg, Qt::LeftButton, {}, QPoint(columnFor(134), row));
        say("released");
    });
    QTimer::singleShot(4 * stepMs, [&] {
        form.GLamCB->click();
        form.CoreSCB->click();
        say("unchecked GLamCB and CoreSCB");
    });
    QTimer::singleShot(6 * stepMs, &app, &QApplication::quit);
    return app.exec();
}
