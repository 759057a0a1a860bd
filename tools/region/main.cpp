// tembrook-make-region DIR [--full-matrix]: writes the invented demo region.
#include "demo/OpenDataSources.h"
#include "demo/RegionGenerator.h"
#include "platform/StandardOutput.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

// Arguments are read before Qt starts, so the help and version texts need no application object.
// Returns 0 on success, 1 when making or writing the region throws, and 2 for wrong usage.
int main(int argc, char** argv)
{
    tembrook::CheckStandardOutput("tembrook-make-region");
    std::string dir, sources;
    tembrook::region::TRegionOptions options;
    for (int i = 1; i < argc; ++i) {
        // Ends the program at once, so arguments after it are not looked at.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: tembrook-make-region DIR [--full-matrix] [--sources SOURCES]\n"
                        "Writes the invented demo region of Tembrook into DIR (created when absent).\n"
                        "The same options always give the same bytes.\n\n"
                        "Options:\n"
                        "  --full-matrix  write the road-distance table with its upper triangle too\n"
                        "  --sources SOURCES  also write the region as open GIS sources into SOURCES\n"
                        "                 (municipalities.gpkg, roads.gpkg, town_halls.gpkg, forests.csv,\n"
                        "                 businesses.csv, Noki.txt, catalogs/) for tembrook-batch import\n"
                        "  -h, --help     show this text\n"
                        "  -v, --version  show the version\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("tembrook-make-region %s\n", TEMBROOK_VERSION);
            return 0;
        }
        // A --sources with nothing after it falls through to the unknown-argument branch, as does
        // a second DIR. Otherwise the next argument is taken as the folder, even when it begins
        // with a dash.
        if (std::strcmp(argv[i], "--full-matrix") == 0) options.FullMatrix = true;
        else if (std::strcmp(argv[i], "--sources") == 0 && i + 1 < argc) sources = argv[++i];
        else if (argv[i][0] != '-' && dir.empty()) dir = argv[i];
        else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            // Emptied so that the check below also prints the usage line and returns 2.
            dir.clear();
            break;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: tembrook-make-region DIR [--full-matrix]\n");
        return 2;
    }
    // Catalogue pages are drawn off screen; the same platform everywhere keeps
    // the rendered text, and so the JPEG bytes, the same.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The off-screen platform complains about a missing runtime folder it never uses.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Other messages still reach stderr, which the generator tests require to be empty.
        if (type == QtDebugMsg || text.contains(QLatin1String("XDG_RUNTIME_DIR"))) return;
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // Must come after the two settings above: the platform is chosen during construction, and its
    // messages can start there.
    QGuiApplication app(argc, argv);
    try {
        // Both outputs are written from this one region, so they describe the same data. The
        // sources come second; a failure there leaves DIR already written.
        const auto made = tembrook::region::MakeRegion(options);
        tembrook::region::WriteRegion(dir, made, options);
        if (!sources.empty()) tembrook::region::WriteOpenDataSources(sources, made);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tembrook-make-region: %s\n", e.what());
        return 1;
    }
    return 0;
}
