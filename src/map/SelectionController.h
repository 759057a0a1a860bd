#pragma once
#include "business/BusinessLists.h"
#include "business/Kojo.h"
#include "business/Selection.h"
#include "canvas/XYImage.h"
#include "map/MapExport.h"
#include "map/MapSetup.h"
#include "model/Region.h"
#include "platform/LineText.h"
#include "platform/StatusPanels.h"

#include <QObject>
#include <QString>
#include <optional>

namespace tembrook {

// The states of the map's option controls, read at the next selection, hover
// or overlay (changing them has no immediate effect).
struct TMapOptions {
    TKindChecks KojoChecked{true, true, true, true, true}; // Kojo0CB .. Kojo4CB
    int KenikiIndex = 1;                                   // KenikiRG: 0 "50km", 1 "100km", 2 "150km"
    bool CircleOn = true;                                  // CircleCB
    bool MouseOn = true;                                   // MouseCB
};

// Where the hover label goes and what it says (main-window client pixels).
struct TMouseLabel {
    QString Caption;
    int Left = 0;
    int Top = 0;
};

// The main window's selection controller, without widgets: it owns the
// selection of a municipality and the business lists sorted from it, and
// paints what follows from them on the map pictures (reach map, circle,
// markers, the all-business overlay) and the hover texts. The window mirrors the
// panels' visibility and the texts into its controls through the signals and
// only forwards mouse positions and option states.
class TSelectionController : public QObject {
    Q_OBJECT
public:
    TSelectionController(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg, TStatusPanels& status,
                TBusinessLists& lists, QObject* parent = nullptr);

    TMapOptions Options;

    // InfoMem: the hidden selection memo (line 0 names the selection).
    TLineText InfoMem{8, {QStringLiteral("選択された市町村："), QString(), QStringLiteral("    表示する情報は未検討"),
                          QString(), QString(), QString(), QString(), QString()}};
    bool Info2PnlVisible() const { return info2PnlVisible; }

    // The selected municipality (0 = none) and the business rows measured from
    // it, which the lists, markers, tips and exports show.
    const TSelection& Selection() const { return selection; }
    int ShichosonNo() const { return selection.ShichosonNo; }

    // Start-up and every resize: base map, centres, overlay of every checked kind.
    void ArrangeMap();
    // Markers of every business of the checked kinds and the status texts.
    void MarkAll();
    // The map painted again as it shows now (after the view zoomed or moved):
    // the selection's classes, circle and nearest businesses, or the base map
    // with every business. Lists, texts and files stay as they are.
    void RedrawMap();

    // A press on the map at pixel (x, y) of MapImg, any button.
    void SelectShichoson(int x, int y);
    // The selection of municipality a (0 clears it), as a click on it does.
    void SelectNumber(int a);

    // A move over the map at pixel (x, y): hover texts (status panel 0) and the label.
    TMouseLabel ShowMouseInfo(int x, int y);

    // Municipality under pixel (x, y) of MapImg at its current size.
    int HitTest(int x, int y);

    // Radius in km chosen by Options.KenikiIndex.
    int KenikiKm() const;

    // What an export or print of the map shows now, titled with date.
    TMapExportOptions ExportOptions(const QDate& date) const;

signals:
    // The last step of every selection, once each (no = 0 when it was cleared):
    // the window runs the harvest prediction and follows with its windows.
    void SelectionChanged(int no);
    void Info2PnlVisibleChanged(bool visible);

private:
    void SetInfo2PnlVisible(bool visible);
    const TMapGeometry& Geometry();

    const TRegion& region;
    TSelection selection;
    TXYImage& mapImg;
    TXYImage& tempImg;
    TStatusPanels& status;
    TBusinessLists& lists;
    std::optional<TMapGeometry> geometry;
    bool info2PnlVisible = false;
};

} // namespace tembrook
