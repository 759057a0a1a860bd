// tembrook-batch gis: the region as GIS layers in a GeoPackage (and a GeoJSON
// file): municipality outlines with their forest data, business markers, and
// with --select the reach of one municipality.
#include "BatchCommand.h"

#include "gis/GeoReference.h"
#include "gis/GisWrite.h"
#include "harvest/BatchHarvest.h"
#include "map/Boundaries.h"
#include "map/ReachMap.h"
#include "model/FileError.h"
#include "model/RegionDeclaration.h"
#include "platform/DataDir.h"
#include "platform/FileWrite.h"
#include "platform/Message.h"

#include <algorithm>
#include <thread>

namespace tembrook {

namespace {
// World file and EPSG code together, or neither; unreadable or unknown ones are bad arguments.
std::optional<TGeoReference> GeoReferenceOf(const TBatchArgs& args)
{
    if (args.Has("--world-file") != args.Has("--epsg")) throw TBatchUsageError("--world-file and --epsg go together");
    if (!args.Has("--world-file")) return std::nullopt;
    const int epsg = args.Integer("--epsg", 1, 999999, 0);
    const auto reference = LoadGeoReference(args.Option("--world-file"), epsg);
    if (!reference) throw TBatchUsageError(reference.Error().toStdString());
    return reference.Value();
}

} // namespace

int RunGis(const TBatchArgs& args)
{
    if (!args.Positional.empty()) throw TBatchUsageError("unexpected argument '" + args.Positional[0] + "'");
    const std::filesystem::path gpkg = args.Required("--gpkg");
    TGisOptions options;
    options.Select = args.Integer("--select", 1, args.Municipalities(), 0);
    options.Km = args.Km();
    // One file cannot hold both formats: the second write would replace the first.
    if (args.Has("--geojson") && SameOutputFile(gpkg, args.Option("--geojson")))
        throw TBatchUsageError("--gpkg and --geojson name the same file");
    const std::optional<TGeoReference> reference = GeoReferenceOf(args);

    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status);
    if (options.Select > region->Municipalities)
        throw TBatchUsageError("--select must be 1.." + std::to_string(region->Municipalities) + " in this region");
    // A world file given overrides where a declared region says it lies.
    const auto declared = reference ? std::nullopt : DeclaredGeoReference(*region);
    if (declared)
        if (const auto valid = CheckDeclaredReference(*declared); !valid)
            throw FileError(QString::fromLatin1(RegionDeclarationFile), valid.Error());
    // The prediction of every municipality, through the log cache as predict and precompute use it.
    options.Predicted = !region->RestrictedMode;
    if (options.Predicted) {
        const THarvestSettings settings = BatchHarvestSettings({}, ProgramDataDir());
        const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        const TPrecomputeResult predicted = PrecomputeHarvest(*region, settings, jobs);
        for (const QString& error : predicted.Errors) ShowMessage(error);
        if (predicted.NotKept > 0) ShowMessage(predicted.CacheNotKept);
        if (!predicted.Errors.empty()) return BatchExitFailed;
    }
    RequireTracedBorders(*region);
    const auto boundaries = RegionBoundaries(*region);
    if (!boundaries) throw TBatchFailure(boundaries.Error());

    std::vector<TGisLayer> layers = RegionGisLayers(*region, *boundaries.Value(), options);

    if (reference) Georeference(layers, *reference);
    else if (declared) Georeference(layers, declared->Reference);
    const int epsg = reference ? reference->Epsg : 0;
    const QString wkt = declared ? declared->Wkt : QString();
    if (const auto written = WriteGisFile(gpkg, layers, TGisFormat::GeoPackage, epsg, wkt); !written)
        throw TBatchFailure(written.Error());
    if (args.Has("--geojson"))
        if (const auto written = WriteGisFile(args.Option("--geojson"), layers, TGisFormat::GeoJson, epsg, wkt); !written)
            throw TBatchFailure(written.Error());
    return BatchExitOk;
}

} // namespace tembrook
