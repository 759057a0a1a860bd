#pragma once
#include "business/Kojo.h"
#include "canvas/XYImage.h"
#include "map/HarvestMap.h"
#include "plan/OwnLayer.h"
#include "model/Reach.h"

#include <optional>
#include <vector>

namespace tembrook {

// What the areas of the map are coloured by: road distance classes from the
// selection, or the predicted logs of every municipality (the harvest map).
enum class TMapMode { Reach, Harvest };

// A business marked on the map from the lists (the nearby-business window, a
// detail): its municipality and kind.
struct TMarkedBusiness {
    int ShichosonNo = 0;
    int Kind = 0;
    friend bool operator==(const TMarkedBusiness&, const TMarkedBusiness&) = default;
};

// Everything that decides what the map shows. The selection controller owns
// the one state of the main window and changes it when a control says so; the
// scene paints the screen picture, the exported page, the print and the report
// from a state. A batch command or a test sets one up directly.
struct TMapState {
    int Shichoson = 0;                          // selected municipality 1..179, 0 for none
    int ReachIndex = DefaultReachIndex;         // KenikiRG: 0 "50km", 1 "100km", 2 "150km"
    bool Circle = true;                         // CircleCB: draw the reach circle
    TKindChecks Kinds{true, true, true, true, true};  // Kojo0CB .. Kojo4CB: kinds listed and marked
    bool Names = true;                          // MouseCB: the name label beside the pointer
    bool Borders = false;                       // every municipality's border and name (表示)
    TScreenView View;                           // zoom, pan and pixel ratio of the screen picture
    TMapMode Mode = TMapMode::Reach;
    THarvestMapOptions Harvest;                 // what the harvest map counts (Mode == Harvest)
    // Marked from the lists since the last selection, drawn over the map.
    std::vector<TMarkedBusiness> Marked;
    // The business chosen in the table or by its marker, ringed on the screen map; cleared with the selection.
    std::optional<TMarkedBusiness> Chosen;
    // The planner's own layers, drawn first to last over the map.
    std::vector<TOwnLayer> Layers;

    // Radius of the reach circle in km.
    int Km() const { return ReachKm(ReachIndex); }
    bool KindShown(int kind) const
    {
        return kind >= 0 && kind < KindCount && Kinds[static_cast<std::size_t>(kind)];
    }
    friend bool operator==(const TMapState&, const TMapState&) = default;
};

} // namespace tembrook
