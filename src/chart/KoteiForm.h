#pragma once
#include "canvas/XYImageView.h"
#include "chart/KoteiChart.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace tembrook {

class TDateField;

// The process chart of one municipality (the one selected on the map). Every showing
// starts six months after today; the user drags the red start line to move
// the construction start and picks the members used with five check boxes.
// The chart itself is drawn by TKoteiChart; this window reads the controls
// and forwards.
class TKoteiForm : public QWidget {
    Q_OBJECT
public:
    // Shows municipality no (0 = none) until SetMunicipality names another.
    TKoteiForm(const TRegion& region, int no, QWidget* parent = nullptr);

    // The municipality the next showing draws.
    void SetMunicipality(int no) { wantedNo = no; }

    // Replaces today's date (tests).
    void SetToday(std::function<QDate()> today) { todayFunction = std::move(today); }

    // The start a saved plan chose: every showing starts there instead of six
    // months from today, and moving the start line moves it. nullopt: none.
    void SetPlannedStart(std::optional<QDate> start) { plannedStart = start; }
    std::optional<QDate> PlannedStart() const { return plannedStart; }

    void KoteiInit();
    // Draws the whole chart for Chakko = start; returns the bars drawn.
    std::vector<TKoteiBarSpec> KoteiDraw(const QDate& start);
    TKoteiChecks Checks() const;

    // Construction start shown by the chart, and the date previewed by the
    // current drag (none until the pointer reaches the chart's bar area).
    QDate Chakko;
    std::optional<QDate> pChakko;

signals:
    // The user moved the construction start (dragged or typed).
    void ChakkoChosen(const QDate& start);

public:

    TXYImageView* KoteiImg = nullptr;
    QLabel* SeizaiLbl = nullptr;
    QCheckBox* KozoCB = nullptr;
    QCheckBox* CoreSCB = nullptr;
    QCheckBox* CoreHCB = nullptr;
    QCheckBox* LaminaCB = nullptr;
    QCheckBox* GLamCB = nullptr;
    QLabel* MouseLbl = nullptr;
    QLabel* LegPnl = nullptr;
    QStatusBar* KoteiSB = nullptr;
    QLabel* KoteiSBPanel0 = nullptr; // 530 px
    QLabel* KoteiSBPanel1 = nullptr; // 50 px, stretched to the right edge
    QPushButton* QuitBtn = nullptr;
    // The construction start typed as a date, in step with the red start line.
    TDateField* ChakkoEdit = nullptr;
    QPushButton* ExportBtn = nullptr;  // the chart as PDF, SVG, PNG, DXF or drawing file
    QPushButton* PrintBtn = nullptr;

    bool Dragging() const { return dragging; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateChart();
    void CreateCheckBoxes();
    void CreateFooter();
    TKoteiChart Chart();

    void KozoCBClick();
    void ExportBtnClick();
    void PrintBtnClick();
    void KoteiImgMouseDown(int x, int y);
    void KoteiImgDragOver(int x, int y);
    void KoteiImgEndDrag();
    void ChakkoEditChange(const QDate& date);
    void ShowChakkoDate(const QDate& date);

    const TRegion& region;
    int wantedNo = 0;    // municipality of the next showing
    int shichosonNo = 0; // municipality shown, fixed at each showing
    bool dragging = false;
    std::function<QDate()> todayFunction = &QDate::currentDate;
    std::optional<QDate> plannedStart;
};

} // namespace tembrook
