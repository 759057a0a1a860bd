#pragma once
#include "map/MapState.h"
#include "plan/Plan.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <optional>

namespace tembrook {

// The one place the main window's state lives: what a plan file saves (region,
// municipality, reach, kinds, construction start, species, member
// requirements) plus the rest of the map view (circle, names, borders, zoom,
// harvest map, marks) and the open plan's identity. No pictures, texts or
// panels: controls and the map controller bind to it both ways, and the
// report, the plan file and the batch take a TPlan from it.
class TPlanModel : public QObject {
    Q_OBJECT
public:
    explicit TPlanModel(QObject* parent = nullptr);

    // ---- what a plan holds ----
    const std::filesystem::path& RegionDir() const { return regionDir; }
    void SetRegionDir(const std::filesystem::path& dir);

    const TMapState& Map() const { return map; }
    int Shichoson() const { return map.Shichoson; }
    // The selection (0 clears it); the marks of the last selection go with it,
    // and so do requirements typed for another municipality.
    void SetMunicipality(int no);
    void SetReachKm(int km); // one of the region's radii (the caller knows them)
    void SetKindShown(int kind, bool shown);
    void SetKinds(const TKindChecks& kinds);

    // Species 0..2 of the member and resource windows.
    int Species() const { return species; }
    void SetSpecies(int s);
    // Requirements of the selected municipality not in its requirement file
    // (typed into the member window or brought by a plan); nullopt for none.
    const std::optional<TMembers>& EditedMembers() const { return members; }
    void SetEditedMembers(const std::optional<TMembers>& edited);
    // Construction start chosen by the user or a plan; nullopt for none.
    const std::optional<QDate>& Start() const { return start; }
    void SetStart(const std::optional<QDate>& date);

    // The plan as its file would hold it: without edits, the requirement
    // file's counts of the selected municipality (when it has one).
    TPlan Plan() const;
    // Every field of the plan at once (the region folder included): one
    // MapChanged, then the requirements, species and start as they change.
    void Apply(const TPlan& plan);

    // ---- the rest of the map view ----
    void SetCircleShown(bool shown);
    void SetNamesShown(bool shown);
    void SetBordersShown(bool shown);
    void SetView(const TScreenView& view);
    // The harvest map of these options, or the distance classes (nullopt).
    void SetHarvestMap(const std::optional<THarvestMapOptions>& harvest);
    void AddMarked(const TMarkedBusiness& marked);
    // Takes one mark away for each of `marks` (those the map still holds).
    void RemoveMarked(const std::vector<TMarkedBusiness>& marks);
    // The business chosen from the table or a marker (nullopt for none).
    void SetChosen(const std::optional<TMarkedBusiness>& chosen);
    // The planner's own layers (order, style, shown), kept in the plan.
    const std::vector<TOwnLayer>& Layers() const { return map.Layers; }
    void SetLayers(const std::vector<TOwnLayer>& layers);

    // ---- identity: the open plan file ----
    // The open plan (absolute), empty for none.
    const QString& File() const { return file; }
    // The plan is now the content of file (just opened or saved).
    void SetSaved(const QString& planFile, const TPlan& saved);
    // A plan file is open and the model differs from it.
    bool Modified() const;

signals:
    // Any field of the map view changed (before: the state until now).
    void MapChanged(const TMapState& now, const TMapState& before);
    void SpeciesChanged(int species);
    void EditedMembersChanged();
    void StartChanged(const std::optional<QDate>& start);
    // Something a plan file holds changed (the title's modified mark follows).
    void PlanChanged();
    // Another plan file was opened or saved.
    void FileChanged(const QString& file);

private:
    void ChangeMap(const TMapState& now);

    std::filesystem::path regionDir;
    TMapState map;
    int species = 0;
    std::optional<TMembers> members;
    std::optional<QDate> start;
    QString file;
    TPlan saved;
};

} // namespace tembrook
