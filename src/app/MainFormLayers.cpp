// The main window's own layers: ファイル → レイヤを追加 reads a vector file for
// the region and puts it on top of the plan's layers.
#include "app/MainForm.h"

#include "app/OwnLayersPanel.h"
#include "gis/OwnLayerLoad.h"
#include "platform/Message.h"
#include "platform/RememberedFolder.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QListWidget>

namespace tembrook {

namespace {
// Layers come from GIS data, not from what the program saves: their folder is remembered apart.
TRememberedFolder& LayerFolder()
{
    static TRememberedFolder folder(QStringLiteral("Layers/Folder"));
    return folder;
}
const QString LayerFilter =
    QStringLiteral("ベクタファイル (*.gpkg *.shp *.geojson *.json *.kml *.kmz *.gml *.gpx *.fgb *.sqlite *.csv);;すべてのファイル (*)");
} // namespace

void TMainForm::AddLayerClick()
{
    const QString folder = LayerFolder().Start(QString::fromStdString(region->Dir.string()));
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("レイヤを追加"), folder, LayerFilter, nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) return;
    LayerFolder().Remember(file);
    AddLayerFile(file);
}

bool TMainForm::AddLayerFile(const QString& file)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto layer = NewOwnLayer(*region, file, int(plan->Layers().size()));
    QApplication::restoreOverrideCursor();
    if (!layer) {
        ShowMessage(layer.Error());
        return false;
    }
    std::vector<TOwnLayer> layers = plan->Layers();
    layers.push_back(layer.Value());
    plan->SetLayers(layers);
    // The new layer is the top one, chosen for styling.
    LayersPanel->List()->setCurrentRow(0);
    LegendDock->show();
    return true;
}

} // namespace tembrook
