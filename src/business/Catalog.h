#pragma once
#include "business/BusinessLists.h"
#include "model/Region.h"
#include "platform/Result.h"

#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>

namespace tembrook {

// Shows the catalogue viewer (lists.ShowCatalogForm) when the details flagged
// at least one catalogue entry (lists.CatalogAble); otherwise does nothing.
// `line` is Info3Mem line 0 and does not influence the decision.
void CatalogOpen(TBusinessLists& lists, const QString& line);

// What the viewer shows after a step.
struct TCatalogPage {
    int Index = 0;                 // catalogue entry 1..500 (also in lists.CatalogIndex)
    QString FileName;              // Format("%.4d.JPG", No): NoLbl's caption
    std::filesystem::path Path;    // region.Dir / "catalogs" / FileName
    bool PrevEnabled = false;      // a flagged entry lies before Index
    bool NextEnabled = false;      // a flagged entry lies after Index
};

// The image file name of a catalogue number: 12 gives 0012.JPG, 12345 gives 12345.JPG.
QString CatalogFileName(int no);

// Step 0: the first flagged entry; +1/-1: the next/previous flagged entry from
// lists.CatalogIndex. Sets lists.CatalogIndex and returns the page to show;
// returns nothing and changes nothing when no flagged entry lies that way.
std::optional<TCatalogPage> CatalogLoad(const TRegion& region, TBusinessLists& lists, int step);

// Reads a catalogue picture. A missing or unreadable file fails with a message
// naming it (the viewer shows it and keeps its picture).
TResult<QImage> CatalogPicture(const std::filesystem::path& path);

// The neutral picture the viewer shows before its first catalogue.
QImage CatalogPlaceholder(int width, int height);

} // namespace tembrook
