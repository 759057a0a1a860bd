// The main window's menu bar: every command of the window with its shortcut,
// including those otherwise found only in a list's header line or context menu.
#include "app/MainForm.h"

#include "business/Kojo.h"
#include "business/BusinessListView.h"
#include "canvas/DrawingFormats.h"
#include "export/TableExportMenu.h"
#include "platform/Message.h"
#include "platform/UserMessages.h"

#include <QAction>
#include <functional>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace tembrook {

namespace {
// Appends one command to the menu, which owns the new action, and returns it so that the caller
// can go on to make it checkable.
QAction* AddAction(QMenu* menu, const QString& text, const QKeySequence& keys, std::function<void()> triggered)
{
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // The menu is the context object, so the connection ends with it. The inner lambda drops the
    // checked flag that the signal carries.
    QObject::connect(action, &QAction::triggered, menu, [triggered = std::move(triggered)] { triggered(); });
    return action;
}
} // namespace

// Builds the bar once from what the window already has: region and the five docks are dereferenced
// here, so they must exist before the call. Handlers look up the rest, such as NearbyExport and
// the selected municipality, only when a command runs.
void TMainForm::CreateMenuBar()
{
    MenuBar = new QMenuBar(this);
    // Keeps the bar inside the window even on platforms that would move it to a menu bar of their
    // own.
    MenuBar->setNativeMenuBar(false);

    QMenu* file = MenuBar->addMenu(QStringLiteral("ファイル(&F)"));
    AddAction(file, QStringLiteral("計画を開く..."), QKeySequence::Open, [this] { OpenPlanClick(); });
    AddAction(file, QStringLiteral("計画を保存"), QKeySequence::Save, [this] { SavePlanClick(); });
    AddAction(file, QStringLiteral("名前を付けて計画を保存..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
              [this] { SavePlanAsClick(); });
    // Added here for its place in the menu; its entries come from fillRecent below.
    QMenu* recent = file->addMenu(QStringLiteral("最近使った計画"));
    AddAction(file, QStringLiteral("レイヤを追加..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), [this] { AddLayerClick(); });
    // Rebuilds the submenu from the stored list. clear() also deletes the old entries, which the
    // submenu owns, so no pointer to one may be kept across a refill.
    const auto fillRecent = [this, recent] {
        recent->clear();
        const QStringList plans = RecentPlans();
        for (int i = 0; i < plans.size(); ++i) {
            const QString plan = plans[i];
            // The ampersand makes the number the entry's access key: a third plan stored as
            // /work/north.tembrook reads "3 north.tembrook" and opens with 3. RecentCount is 8, so
            // the number stays a single digit.
            QAction* a = recent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(plan).fileName()));
            a->setToolTip(plan);
            // Each entry holds its own copy of the path, so it doesn't depend on the list's order
            // when clicked.
            connect(a, &QAction::triggered, this, [this, plan] { OpenPlanFile(plan); });
        }
        recent->setEnabled(!plans.isEmpty());
    };
    // The signal below comes only when the list changes, so the plans remembered from earlier runs
    // are filled in now.
    fillRecent();
    connect(this, &TMainForm::RecentPlansChanged, recent, fillRecent);
    file->addSeparator();
    AddAction(file, QStringLiteral("マップのキャプチャー (BMP, PNG)..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
              [this] { CaptureBtnClick(); });
    AddAction(file, QStringLiteral("マップをクリップボードにコピー"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
              [this] { CopyMapClick(); });
    AddAction(file, QStringLiteral("マップの出力 (%1)...").arg(DrawingFormatNames(QStringLiteral(", "))), QKeySequence(Qt::CTRL | Qt::Key_E),
              [this] { ExportBtnClick(); });
    AddAction(file, QStringLiteral("マップの印刷..."), QKeySequence::Print, [this] { PrintBtnClick(); });
    // NearbyExport is tested when the command runs, not here; while it is null, both export
    // commands do nothing.
    AddAction(file, QStringLiteral("近隣事業体の一覧を CSV に書き出す..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
              [this] { if (NearbyExport) NearbyExport->ExportCsv(); });
    AddAction(file, QStringLiteral("近隣事業体の一覧を Excel ブックに書き出す..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X),
              [this] { if (NearbyExport) NearbyExport->ExportXlsx(); });
    file->addSeparator();
    AddAction(file, QStringLiteral("終了"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { QuitBtnClick(); });

    QMenu* view = MenuBar->addMenu(QStringLiteral("表示(&V)"));
    AddAction(view, QStringLiteral("市町村を検索"), QKeySequence::Find, [this] {
        // Focus alone would leave the old search text in place; selecting it lets the first key
        // typed replace it.
        SearchEdit->setFocus(Qt::ShortcutFocusReason);
        SearchEdit->selectAll();
    });
    AddAction(view, QStringLiteral("地域全体を表示"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] {
        if (session->ResetView()) ShowViewState();
    });
    AddAction(view, QStringLiteral("選択した市町村と圏域を表示"), QKeySequence(Qt::CTRL | Qt::Key_9), [this] { ZoomToSelectionClick(); });
    // The handler is empty because the work hangs on toggled, which also fires when code checks or
    // unchecks the action. Doing it in triggered would miss those changes.
    RulerAction = AddAction(view, QStringLiteral("距離の計測 (直線, 方位, 道路)"), QKeySequence(Qt::CTRL | Qt::Key_M), [] {});
    RulerAction->setCheckable(true);
    connect(RulerAction, &QAction::toggled, this, &TMainForm::RulerToggled);
    BordersAction = AddAction(view, QStringLiteral("市町村の境界と名前"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), [] {});
    BordersAction->setCheckable(true);
    connect(BordersAction, &QAction::toggled, this, &TMainForm::ShowBorders);
    QMenu* nearby = view->addMenu(QStringLiteral("近隣事業体の一覧 (%1km)").arg(region->Radii.Largest()));
    // The position in this list is the kind number handed to ShowKojoFormOfKind, so the order must
    // match the kinds' numbering, and KindCount may not exceed the five captions.
    const QStringList kinds{QStringLiteral("製材工場"), QStringLiteral("合板工場"), QStringLiteral("集成材工場"),
                            QStringLiteral("プレカット工場"), QStringLiteral("森林組合")};
    for (int k = 0; k < KindCount; ++k)
        AddAction(nearby, kinds[k], QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + k)),
                  [this, k] { ShowKojoFormOfKind(k); });
    AddAction(view, QStringLiteral("事業体の表 (並べ替え, 絞り込み)"), QKeySequence(Qt::CTRL | Qt::Key_L),
              [this] { ShowBusinessTable(); });
    AddAction(view, QStringLiteral("製品カタログの一覧"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] { CatalogBtnClick(); });
    AddAction(view, QStringLiteral("表示中の事業体のカタログ"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
              [this] {
                  if (Lists().Info3PnlVisible()) Info3MemClick();
                  else ShowMessage(QStringLiteral("近隣事業体の一覧で事業体を選んでから実行してください."));
              });

    // The panes: a closed one comes back here.
    view->addSeparator();
    // Each dock supplies its own checkable action, which stays in step when the pane is closed by
    // its own button.
    for (QDockWidget* dock : {OptionsDock, ListsDock, DetailsDock, LegendDock, BusinessDock}) view->addAction(dock->toggleViewAction());

    QMenu* analysis = MenuBar->addMenu(QStringLiteral("解析(&A)"));
    AddAction(analysis, QStringLiteral("部材の指定..."), QKeySequence(Qt::CTRL | Qt::Key_B), [this] { BuzaiBtnClick(); });
    AddAction(analysis, QStringLiteral("工程表の表示..."), QKeySequence(Qt::CTRL | Qt::Key_T), [this] { KoteiBtnClick(); });
    // The chart is for one municipality, so without a selected one the user is asked to choose
    // first.
    AddAction(analysis, QStringLiteral("収穫予測のグラフ..."), QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        if (!IsMunicipality(session->ShichosonNo())) ShowMessage(SelectMunicipalityFirstMessage());
        else ShowHarvestChart();
    });
    AddAction(analysis, QStringLiteral("圏域の供給..."), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { SupplyBtnClick(); });
    AddAction(analysis, QStringLiteral("報告書..."), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ReportBtnClick(); });
    analysis->addSeparator();
    AddAction(analysis, QStringLiteral("全市町村収穫予測の事前計算"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
              [this] { AllZelmoraBtnClick(); });

    QMenu* help = MenuBar->addMenu(QStringLiteral("ヘルプ(&H)"));
    AddAction(help, QStringLiteral("ショートカットキーの一覧"), QKeySequence::HelpContents, [this] {
        QStringList lines;
        // Collected at each showing, so the list follows the menus as they are then. Actions
        // without a shortcut, such as the recent plans, are left out.
        for (QAction* a : MenuActions())
            if (!a->shortcut().isEmpty())
                lines << a->shortcut().toString(QKeySequence::NativeText) + QStringLiteral("\t") + a->text();
        ShowMessage(lines.join(u'\n'));
    });
    AddAction(help, QStringLiteral("Tembrook について"), QKeySequence(), [] {
        ShowMessage(QStringLiteral("Tembrook %1\n地域材による建築の意思決定支援").arg(QCoreApplication::applicationVersion()));
    });
}

// Flattens the menus into their commands, in menu order and depth first. Separators and the
// entries that merely open a submenu are left out; without a menu bar the list is empty.
QList<QAction*> TMainForm::MenuActions() const
{
    QList<QAction*> out;
    // A std::function, since a plain lambda has no name by which to call itself for the submenus.
    std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->menu()) collect(a->menu()->actions());
            else if (!a->isSeparator()) out << a;
        }
    };
    if (MenuBar) collect(MenuBar->actions());
    return out;
}

// Finds the first header line of the kind in the list and passes its line number to the click
// handler, so menu and list share one path. A kind without a header ends in a message.
void TMainForm::ShowKojoFormOfKind(int kind)
{
    // The list header of the kind opens the window, as a click on it does.
    for (int line = 0; line < lists.Info2Mem.Count(); ++line) {
        const TListEntry entry = lists.Info2Mem.Entry(line);
        if (entry.IsHeader() && entry.Kind == kind) {
            Info2MemClick(line);
            return;
        }
    }
    // There are two reasons for finding no header: with a municipality selected, the kind isn't in
    // the list; otherwise no municipality has been chosen yet.
    ShowMessage(IsMunicipality(session->ShichosonNo())
                    ? QStringLiteral("この種類の事業体は一覧に表示されていません (対象事業体の選択を確認してください).")
                    : SelectMunicipalityFirstMessage());
}

} // namespace tembrook
