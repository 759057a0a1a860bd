#pragma once
#include "model/Region.h"
#include "platform/LineText.h"

#include <QObject>
#include <QString>
#include <vector>

namespace tembrook {

// The three clickable business lists, told apart by the click routine.
enum class TBusinessBox { Info2Mem, KojoMem, SeihinMem };

// What one list line stands for: the block header of a kind (Index 0) or a
// business, region.Kojo[Kind].Spec[Index]; Kind -1 for a line that shows
// neither. A click selects this, never the line's text.
struct TListEntry {
    int Kind = -1;
    int Index = 0;
    QString Tip; // what the line's tooltip adds (the businesses tied with it that the list leaves out)
    bool IsHeader() const { return Kind >= 0 && Index == 0; }
    bool IsBusiness() const { return Kind >= 0 && Index > 0; }
};

// The entries of a list's lines, kept beside its text by whoever writes it.
class TListEntries {
public:
    explicit TListEntries(int count) : entries(static_cast<std::size_t>(count)) {}
    TListEntry At(int line) const
    {
        return (line >= 0 && line < Count()) ? entries[static_cast<std::size_t>(line)] : TListEntry{};
    }
    // A line past the last one is ignored, as its text is.
    void Set(int line, TListEntry entry)
    {
        if (line >= 0 && line < Count()) entries[static_cast<std::size_t>(line)] = entry;
    }
    void Clear() { entries.assign(entries.size(), TListEntry{}); }
    // count entries, all empty.
    void Reset(int count) { entries.assign(static_cast<std::size_t>(count), TListEntry{}); }
    int Count() const { return static_cast<int>(entries.size()); }

private:
    std::vector<TListEntry> entries;
};

// Widget-free state of the business lists that the main window and the
// business windows show. The main window owns one instance beside the region
// and mirrors it into its controls through the TLineText::OnChange hooks and
// the signals below; the logic and the tests only touch this object.
//
// Line counts are the usable lines of each box (writes past them are ignored).
class TBusinessLists : public QObject {
    Q_OBJECT
public:
    // Nearby-business list of the main window: 24 lines, 0..23.
    TLineText Info2Mem{24, {QStringLiteral("近隣事業体の一覧")}};
    // Details box of the main window: 4 lines, line 1 always empty.
    TLineText Info3Mem{4, {QStringLiteral("指定事業体の詳細情報"), QString(), QString()}};
    // List of the nearby-business window TKojoForm: 81 lines, 0..80.
    TLineText KojoMem{81};
    // List of the product window TSeihinForm: 28 lines, 0..27.
    TLineText SeihinMem{28};
    // What each line of the three lists shows.
    TListEntries Info2MemEntries{24};
    TListEntries KojoMemEntries{81};
    TListEntries SeihinMemEntries{28};

    // KenikiRG item index KojoMem was last filled for (its distance limit).
    int KojoMemLimitKm = DefaultReachRadii.DefaultKm();
    // Product kind chosen in TSeihinForm's SeihinRG, 0..10 (ShubetsuName index).
    int SeihinRGIndex = 0;
    // Catalogue entry shown by the viewer, 1..500; 0 before the first load.
    int CatalogIndex = 0;
    // The catalogue entries of the business the details show, by entry 1..500.
    TFixedArray<bool, 1, MaxCatalogs> CatalogAble{};

    // Whether the details panel Info3Pnl is shown. Set it through
    // SetInfo3PnlVisible so the main window hears about it.
    bool Info3PnlVisible() const { return info3PnlVisible; }
    void SetInfo3PnlVisible(bool visible)
    {
        info3PnlVisible = visible;
        emit Info3PnlVisibleChanged(visible);
    }

signals:
    void Info3PnlVisibleChanged(bool visible);
    // Window requests, which the logic emits; the main window connects them
    // once the business windows exist (unanswered in tests and the batch).
    void ShowKojoForm();    // show TKojoForm and bring it to the front
    void CloseKojoForm();   // hide TKojoForm (it keeps its list)
    void ShowCatalogForm(); // show TCatalogForm (its show event loads the first catalogue)

private:
    bool info3PnlVisible = false;
};

} // namespace tembrook
