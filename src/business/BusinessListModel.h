#pragma once
#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <vector>

namespace tembrook {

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

// One line of a business list: its text and what it stands for.
struct TListLine {
    QString Text;
    TListEntry Entry;
};

// A business list as an item model: one item per line, with a fixed number of
// usable lines (a write past the last one is ignored), so a list keeps the
// lines its window was laid out for. The display text is the line, the tooltip
// the entry's tip, and KindRole / IndexRole say which business (or kind header)
// the line stands for. Views show it; logic and tests read it directly.
class TBusinessListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, IndexRole };

    explicit TBusinessListModel(int usableLines, const QStringList& initial = {});

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int Count() const { return static_cast<int>(lines.size()); }
    QString Line(int line) const;
    TListEntry Entry(int line) const;
    QStringList Lines() const;
    QString Text() const { return Lines().join(u'\n'); }

    // Writes one line (text and entry); ignored past the last line.
    void SetLine(int line, const QString& text, const TListEntry& entry = {});
    // Empties lines first..last (those that exist), entries included.
    void ClearLines(int first, int last);
    // Replaces every line: `filled` from line 0 on, the rest empty; lines of
    // `filled` past the last usable line are left out.
    void Fill(const std::vector<TListLine>& filled);
    // Usable lines from now on: lines past them go, new ones are empty.
    void SetCount(int usableLines);

private:
    std::vector<TListLine> lines;
};

} // namespace tembrook
