/*
 * Turns the line layers of GIS files into a road graph or into plain polylines, in a coordinate
 * system the caller gives. Both public readers go through ForEachLine, which picks the layer,
 * applies the attribute filter, transforms each line and hands its points to a callback. For roads
 * the callback looks each point up in a TVertexIndex, so lines that have a point at exactly the
 * same coordinates share a vertex and are connected there. A failed read ends in a TImportError,
 * not in a shorter result.
 */
#include "import/RoadNetwork.h"

#include "import/ImportError.h"
#include "import/SourceRegion.h"
#include "gdal/GdalHandles.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <bit>
#include <cstdint>

namespace tembrook {

namespace {

bool IsOsm(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    auto ends = [&](const char* tail) {
        const std::size_t n = std::strlen(tail);
        return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, tail) == 0;
    };
    return ends(".osm") || ends(".osm.pbf") || ends(".pbf");
}

// Calls visit(points) for every line of the layer, in crs.
template <typename Visit>
void ForEachLine(const std::filesystem::path& path, QString filter, const OGRSpatialReference& crs, bool highwaysOnly, Visit&& visit)
{
    const QString file = SourceName(path);
    const std::unique_ptr<GDALDataset> ds = OpenVectorSource(path);
    filter = filter.trimmed();
    // Kept apart from filter, which may gain the highway condition below: messages quote what the
    // user typed.
    const QString given = filter;
    OGRLayer* layer = nullptr;
    if (IsOsm(path)) {
        // OpenStreetMap: the ways are the "lines" layer; only highways are roads.
        layer = ds->GetLayerByName("lines");
        // Only the ways are wanted: the driver then builds no points and no multipolygons.
        if (layer) ds->ExecuteSQL("SET interest_layers = lines", nullptr, nullptr);
        // The parentheses matter because AND binds tighter than OR: with "a = 1 OR b = 2" and no
        // parentheses, every way with b = 2 would pass, highway or not.
        if (highwaysOnly) filter = filter.isEmpty() ? QStringLiteral("highway IS NOT NULL") : QStringLiteral("highway IS NOT NULL AND (%1)").arg(filter);
    } else {
        // The first layer that can hold lines wins. wkbFlatten drops the Z and M variants; a layer
        // of unknown type is accepted because it may mix geometries, and the switch below passes
        // over those that are not lines.
        for (int i = 0; i < ds->GetLayerCount() && !layer; ++i) {
            const auto type = wkbFlatten(ds->GetLayer(i)->GetGeomType());
            if (type == wkbLineString || type == wkbMultiLineString || type == wkbUnknown) layer = ds->GetLayer(i);
        }
    }
    if (!layer) throw TImportError(file, 0, QStringLiteral("no line layer"));
    // Some drivers (GeoPackage) accept any filter here and fail only when reading:
    // their errors are collected while the layer is read, not printed.
    const TQuietGdal quiet;
    const auto refused = [&] {
        const QString gdal = QString::fromUtf8(CPLGetLastErrorMsg());
        return TImportError(file, 0, QStringLiteral("the filter \"%1\" is not a valid attribute filter for this layer%2")
                                         .arg(given, gdal.isEmpty() ? QString() : QStringLiteral(" (GDAL: %1)").arg(gdal)));
    };
    if (!filter.isEmpty() && layer->SetAttributeFilter(filter.toUtf8().constData()) != OGRERR_NONE) throw refused();
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    if (!srs) throw TImportError(file, 0, QStringLiteral("the layer has no coordinate system"));
    const auto transform = TransformTo(*srs, crs, file);
    // One buffer serves every line, so a visitor that wants to keep the points must copy them.
    std::vector<QPointF> points;
    auto addLine = [&](const OGRLineString* line) {
        const int n = line->getNumPoints();
        std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) { x[i] = line->getX(i); y[i] = line->getY(i); }
        // A line of fewer than two points counts as failed, like one that cannot be transformed.
        // Visitors may therefore read points[0] without a check.
        if (n < 2 || !transform->Transform(n, x.data(), y.data())) return false;
        points.clear();
        for (int i = 0; i < n; ++i) points.emplace_back(x[i], y[i]);
        visit(points);
        return true;
    };
    layer->ResetReading();
    for (auto& feature : *layer) {
        const OGRGeometry* g = feature->GetGeometryRef();
        if (!g) continue;
        bool ok = true;
        switch (wkbFlatten(g->getGeometryType())) {
        case wkbLineString: ok = addLine(g->toLineString()); break;
        case wkbMultiLineString:
            for (const auto* part : *g->toMultiLineString()) ok = addLine(part) && ok;
            break;
        default: break; // points and polygons are not roads
        }
        if (!ok) throw TImportError(file, static_cast<int>(feature->GetFID()), QStringLiteral("a line cannot be moved into the region's coordinate system"));
    }
    // The loop ends the same way at the end of the layer and at a read error; only GDAL's last
    // error tells them apart. If the user gave a filter, it is taken as the cause.
    if (CPLGetLastErrorType() >= CE_Failure) {
        if (!given.isEmpty()) throw refused();
        throw TImportError(file, 0, QStringLiteral("GDAL cannot read the lines: %1").arg(QString::fromUtf8(CPLGetLastErrorMsg())));
    }
}

// Vertex numbers by exact coordinates, open addressing: a million vertices in a
// node-based map cost an allocation and a cache miss or two each.
class TVertexIndex {
public:
    int operator()(QPointF p, std::vector<QPointF>& vertices)
    {
        // Keeps the table at most half full, so the probe below always meets an empty cell and
        // ends. With 512 vertices held, 513 * 2 exceeds 1024 and the table grows to 2048. The
        // first call grows it from nothing.
        if ((vertices.size() + 1) * 2 > cells.size()) Grow(vertices);
        const double x = p.x() + 0.0, y = p.y() + 0.0; // -0 and 0 are one place
        for (std::size_t i = Hash(x, y) & (cells.size() - 1);; i = (i + 1) & (cells.size() - 1)) {
            const int v = cells[i];
            if (v < 0) {
                cells[i] = static_cast<int>(vertices.size());
                vertices.emplace_back(x, y);
                return cells[i];
            }
            // The comparison is exact: line ends a millimetre apart stay two vertices and are not
            // joined.
            if (vertices[static_cast<std::size_t>(v)].x() == x && vertices[static_cast<std::size_t>(v)].y() == y) return v;
        }
    }

private:
    static std::size_t Hash(double x, double y)
    {
        const auto h = std::bit_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ std::bit_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
        // The mask in the callers uses only the low bits, so the high bits are folded into them.
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
    void Grow(const std::vector<QPointF>& vertices)
    {
        // Doubling from 1024 keeps the length a power of two, which the masking with size - 1
        // relies on. Cells hold only indices, so the coordinates are hashed again from vertices;
        // the same vector must be passed on every call.
        cells.assign(std::max<std::size_t>(1024, cells.size() * 2), -1);
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            std::size_t i = Hash(vertices[v].x(), vertices[v].y()) & (cells.size() - 1);
            while (cells[i] >= 0) i = (i + 1) & (cells.size() - 1);
            cells[i] = static_cast<int>(v);
        }
    }
    std::vector<int> cells; // a power of two long, -1 where empty
};

} // namespace

TRoadNetwork ReadRoadNetwork(const std::filesystem::path& path, const QString& filter, const OGRSpatialReference& crs, bool highwaysOnly)
{
    TRoadNetwork network;
    TVertexIndex index;
    auto vertex = [&](QPointF p) { return index(p, network.Vertices); };
    ForEachLine(path, filter, crs, highwaysOnly, [&](const std::vector<QPointF>& points) {
        int previous = vertex(points[0]);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const int next = vertex(points[i]);
            // A repeated point would give an edge from a vertex to itself. Skipping it leaves the
            // next length right, since points[i - 1] still lies on the previous vertex.
            if (next == previous) continue;
            network.Edges.emplace_back(previous, next);
            // Pushed together with the edge, so Km[i] belongs to Edges[i]. The division takes crs
            // to be in metres: steps of 300 and 400 give 500 m, stored as 0.5.
            network.Km.push_back(std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y()) / 1000.0);
            previous = next;
        }
        network.Lines.push_back(points);
    });
    // Without roads every distance would be "-": a region nobody can use.
    if (network.Edges.empty()) {
        const QString kept = filter.trimmed();
        throw TImportError(SourceName(path), 0, kept.isEmpty() ? QStringLiteral("the layer holds no road line")
                                                                : QStringLiteral("the filter \"%1\" keeps no road line").arg(kept));
    }
    return network;
}

// Takes the ways of an OpenStreetMap file whether or not they have a highway tag. Unlike
// ReadRoadNetwork it accepts an empty result.
std::vector<std::vector<QPointF>> ReadLines(const std::filesystem::path& path, const QString& filter, const OGRSpatialReference& crs)
{
    std::vector<std::vector<QPointF>> lines;
    ForEachLine(path, filter, crs, false, [&](const std::vector<QPointF>& points) { lines.push_back(points); });
    return lines;
}

} // namespace tembrook
