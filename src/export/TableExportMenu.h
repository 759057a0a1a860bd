#pragma once
#include "export/Table.h"
#include "export/TableWriters.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QTableWidget;
class QAbstractItemView;
class QWidget;

namespace tembrook {

// The table a list or grid exports, built from the model when the user asks;
// nullopt when there is nothing to export (the window has said why).
using TTableSource = std::function<std::optional<TTable>()>;
// The text Ctrl+C puts on the clipboard for the current selection; empty copies nothing.
using TSelectionText = std::function<QString()>;
// Asks where to save: suggested file name and filter in, chosen path out (empty:
// cancelled); the dialog starts in the remembered save folder.
using TSavePathChooser = std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)>;

// Gives a list or grid a context menu "CSV に書き出す..." / "Excel ブックに書き出す..."
// and makes Ctrl+C copy its selection as tab-separated text. Adds nothing visible.
// Owned by the view.
class TTableExport : public QObject {
    Q_OBJECT
public:
    TTableExport(QWidget* view, TTableSource source, TSelectionText selection);

    // Another entry at the end of the context menu (the charts).
    void AddMenuAction(const QString& text, std::function<void()> triggered);

    // What the menu entries do: ask for a path, write, report a failure in a message box.
    void ExportCsv();
    void ExportXlsx();
    void CopySelection();

    // The file dialog; tests replace it.
    static TSavePathChooser ChooseSavePath;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Export(TTableFile kind, const QString& extension, const QString& filter);
    void ShowMenu(const QPoint& pos);

    QWidget* view;
    TTableSource source;
    TSelectionText selection;
    std::vector<std::pair<QString, std::function<void()>>> extraActions;
};

// The selected lines of a line list (from the first to the last selected, or
// the current line) mapped to the table's rows; the lines' own text when they
// show no row (a header).
QString LineSelectionText(const QAbstractItemView& list, const TTable& table);
// The cells of the selection's bounding rectangle, hidden rows left out.
QString GridSelectionText(const QTableWidget& grid);

} // namespace tembrook
