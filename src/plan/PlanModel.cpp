/*
 * Keeps the map state and the plan's other fields, and announces their changes. Map setters copy
 * the current state, alter the copy and pass it to ChangeMap, which stores it and decides which
 * signals follow. The region folder, species, requirements and start live outside the map state
 * but follow the same order: compare, store, emit. Plan() gathers the saved fields into a TPlan,
 * Apply() feeds one back through the setters, and Modified() compares Plan() with the copy
 * SetSaved() kept.
 */
#include "plan/PlanModel.h"

#include <algorithm>

namespace tembrook {

TPlanModel::TPlanModel(QObject* parent) : QObject(parent) {}

void TPlanModel::ChangeMap(const TMapState& now)
{
    // An equal state ends here, so a control that writes back the value it was just told starts no
    // signal loop.
    if (now == map) return;
    const TMapState before = map;
    map = now;
    // Typed requirements belong to the municipality they were typed for.
    if (now.Shichoson != before.Shichoson && members) {
        // The map already holds the new municipality here, so a listener calling Plan() never sees
        // the old requirements under the new number.
        members.reset();
        emit EditedMembersChanged();
    }
    emit MapChanged(map, before);
    // These are the map fields Plan() copies; zooming or marking a business emits MapChanged
    // alone.
    if (now.Shichoson != before.Shichoson || now.ReachKm != before.ReachKm || now.Kinds != before.Kinds ||
        now.Layers != before.Layers)
        emit PlanChanged();
}

void TPlanModel::SetRegionDir(const std::filesystem::path& dir)
{
    if (dir == regionDir) return;
    regionDir = dir;
    emit PlanChanged();
}

void TPlanModel::SetMunicipality(int no)
{
    TMapState now = map;
    now.Shichoson = no;
    // Marks go even when this municipality is already selected; typed requirements then stay,
    // because ChangeMap sees the same number.
    now.Marked.clear();
    now.Chosen.reset();
    ChangeMap(now);
}

void TPlanModel::SetReachKm(int km)
{
    TMapState now = map;
    now.ReachKm = km;
    ChangeMap(now);
}

void TPlanModel::SetKindShown(int kind, bool shown)
{
    // Checked before the cast: -1 would become a huge index.
    if (kind < 0 || kind >= KindCount) return;
    TKindChecks kinds = map.Kinds;
    kinds[static_cast<std::size_t>(kind)] = shown;
    SetKinds(kinds);
}

void TPlanModel::SetKinds(const TKindChecks& kinds)
{
    TMapState now = map;
    now.Kinds = kinds;
    ChangeMap(now);
}

void TPlanModel::SetSpecies(int s)
{
    if (s == species || s < 0 || s >= SpeciesCount) return;
    species = s;
    emit SpeciesChanged(species);
    emit PlanChanged();
}

void TPlanModel::SetEditedMembers(const std::optional<TMembers>& edited)
{
    if (edited == members) return;
    members = edited;
    emit EditedMembersChanged();
    emit PlanChanged();
}

void TPlanModel::SetStart(const std::optional<QDate>& date)
{
    if (date == start) return;
    start = date;
    emit StartChanged(start);
    emit PlanChanged();
}

TPlan TPlanModel::Plan() const
{
    TPlan plan;
    plan.RegionDir = regionDir;
    plan.Shichoson = map.Shichoson;
    plan.ReachKm = map.ReachKm;
    plan.Kinds = map.Kinds;
    // No start is held in the plan as an invalid QDate; Apply() turns that back into nullopt.
    plan.Chakko = start.value_or(QDate());
    plan.Jushu = species;
    plan.Layers = map.Layers;
    if (IsMunicipality(plan.Shichoson)) {
        plan.Members = members;
        // Typed requirements win over the saved file. The file is read on each call, and one that
        // can't be read leaves Members empty.
        if (!plan.Members && !regionDir.empty()) {
            const std::filesystem::path saved = MembersFile(regionDir, plan.Shichoson);
            std::error_code error;
            if (std::filesystem::exists(saved, error))
                if (auto read = ReadMembers(saved)) plan.Members = read.Value();
        }
    }
    return plan;
}

void TPlanModel::Apply(const TPlan& plan)
{
    SetRegionDir(plan.RegionDir);
    TMapState now = map;
    now.Kinds = plan.Kinds;
    now.ReachKm = plan.ReachKm;
    if (now.Shichoson != plan.Shichoson) {
        now.Marked.clear();
        now.Chosen.reset();
    }
    now.Shichoson = plan.Shichoson;
    now.Layers = plan.Layers;
    ChangeMap(now);
    // After the selection, which drops the requirements typed for another municipality.
    SetEditedMembers(plan.Members);
    SetSpecies(plan.Jushu);
    SetStart(plan.Chakko.isValid() ? std::optional<QDate>(plan.Chakko) : std::nullopt);
}

void TPlanModel::SetCircleShown(bool shown)
{
    TMapState now = map;
    now.Circle = shown;
    ChangeMap(now);
}

void TPlanModel::SetNamesShown(bool shown)
{
    TMapState now = map;
    now.Names = shown;
    ChangeMap(now);
}

void TPlanModel::SetBordersShown(bool shown)
{
    TMapState now = map;
    now.Borders = shown;
    ChangeMap(now);
}

void TPlanModel::SetView(const TScreenView& view)
{
    TMapState now = map;
    now.View = view;
    ChangeMap(now);
}

void TPlanModel::SetHarvestMap(const std::optional<THarvestMapOptions>& harvest)
{
    TMapState now = map;
    now.Mode = harvest ? TMapMode::Harvest : TMapMode::Reach;
    // Going back to Reach keeps the last harvest options in the state.
    if (harvest) now.Harvest = *harvest;
    ChangeMap(now);
}

void TPlanModel::AddMarked(const TMarkedBusiness& marked)
{
    TMapState now = map;
    now.Marked.push_back(marked);
    ChangeMap(now);
}

void TPlanModel::RemoveMarked(const std::vector<TMarkedBusiness>& marks)
{
    TMapState now = map;
    // Erases one equal mark per request: with A, A, B held, removing A leaves A, B.
    for (const TMarkedBusiness& mark : marks)
        if (const auto at = std::find(now.Marked.begin(), now.Marked.end(), mark); at != now.Marked.end()) now.Marked.erase(at);
    // Marks are only erased here, so an equal size means nothing was found.
    if (now.Marked.size() != map.Marked.size()) ChangeMap(now);
}

void TPlanModel::SetChosen(const std::optional<TMarkedBusiness>& chosen)
{
    TMapState now = map;
    now.Chosen = chosen;
    ChangeMap(now);
}

void TPlanModel::SetLayers(const std::vector<TOwnLayer>& layers)
{
    TMapState now = map;
    now.Layers = layers;
    ChangeMap(now);
}

void TPlanModel::SetSaved(const QString& planFile, const TPlan& plan)
{
    // Stored before either signal, so a listener asking Modified() compares with the new content.
    saved = plan;
    if (planFile == file) {
        emit PlanChanged(); // the modified mark clears
        return;
    }
    file = planFile;
    emit FileChanged(file);
}

bool TPlanModel::Modified() const
{
    return !file.isEmpty() && Plan() != saved;
}

} // namespace tembrook
