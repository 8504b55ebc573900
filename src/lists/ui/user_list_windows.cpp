/*
 * Wires the favourites, trade-history and price-alert windows into the main window. Registration
 * stores the owner and the two placement records in file-level pointers, joins the AlertsChecked
 * notice, and registers each list's toggle, check-mark and add commands. The add commands act only
 * while DispNum indexes a stock below LastKabu. UnregisterUserListWindows closes the three
 * windows, leaves the notice and clears the owner. The getters return what registration stored, or
 * null before it.
 */
#include "lists/ui/user_list_windows.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "chart/chart_settings.h"
#include "chart/shown_stock.h"
#include "db/price_model.h"
#include "lists/alarum_check.h"
#include "lists/favourites.h"
#include "lists/price_alerts.h"
#include "lists/stock_search.h"
#include "lists/ui/alarum_window.h"
#include "lists/ui/favourite_window.h"
#include "lists/ui/trade_history_window.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/report_list_model.h"
#include "platform/tool_window_closers.h"

namespace {

QWidget* g_owner = nullptr;
WinPlacement* g_favourites_placement = nullptr;
WinPlacement* g_history_placement = nullptr;
// 0 while not joined; UnregisterUserListWindows sets it back to 0 after removing the handle.
int g_alerts_checked = 0;  // handle in AlertsChecked

bool ShownStockValid() { return DispNum >= 0 && DispNum < LastKabu; }

}  // namespace

bool WheelThroughFavourites(int steps) {
  if (!WheelFavorite) return false;
  // A negative target leaves the chart as it is, yet the wheel still counts as handled and true is
  // returned.
  const int s = TyumokuWheelTarget(steps, DispNum);
  if (s >= 0) ShowListStock(s);
  return true;
}

QWidget* UserListOwner() { return g_owner; }
WinPlacement* FavouritesPlacement() { return g_favourites_placement; }
WinPlacement* HistoryPlacement() { return g_history_placement; }

void FollowStock(int s) {
  if (s != DispNum) ShowListStock(s);
}

QGridLayout* AddMovableList(QWidget* w, QVBoxLayout* layout, QTableView* list, ReportListModel* model,
                            const QString& field_label, int field_id, std::function<void(int)> move) {
  SetupReportView(list, model);
  layout->addWidget(list, 1);
  layout->addWidget(new QLabel(u"(Ctrl,Shift) + クリックで複数選択して削除可"_qs, w));
  auto* grid = new QGridLayout;
  QPushButton* up = IdButton(w, u"▲"_qs, 1046);
  QPushButton* down = IdButton(w, u"▼"_qs, 1045);
  grid->addWidget(up, 0, 0);
  grid->addWidget(down, 0, 1);
  grid->addWidget(new QLabel(field_label, w), 0, 2);
  grid->addWidget(IdField(w, field_id, true), 0, 3);
  // Each lambda holds its own copy of move. The connections use w as context, so Qt drops them
  // when w is destroyed.
  QObject::connect(up, &QPushButton::clicked, w, [move] { move(-1); });
  QObject::connect(down, &QPushButton::clicked, w, [move] { move(1); });
  return grid;
}

void RegisterUserListWindows(QWidget* owner, WinPlacement* favourites, WinPlacement* history) {
  g_owner = owner;
  g_favourites_placement = favourites;
  g_history_placement = history;
  // The stored handle is handed back to Rejoin, so a repeated registration passes its earlier
  // handle rather than 0.
  g_alerts_checked = AlertsChecked.Rejoin(g_alerts_checked, AlarumChecked);

  RegisterCommand(IDM_TYUMOKU_LIST, [](int) { ToggleTyumokuWindow(); });
  RegisterCommandCheck(IDM_TYUMOKU_LIST, [] { return OpenTyumokuWindow() != nullptr; });
  RegisterCommand(IDM_TYUMOKU_ADD, [](int) {
    if (ShownStockValid()) RunTyumokuAdd(fundamental[DispNum].code);
  });
  // Passes -1 rather than a stock code, so importing does not depend on the shown stock.
  RegisterCommand(IDM_TYUMOKU_IMPORT, [](int) { RunTyumokuAdd(-1); });

  RegisterCommand(IDM_RIREKI_LIST, [](int) { ToggleRirekiWindow(); });
  RegisterCommandCheck(IDM_RIREKI_LIST, [] { return OpenRirekiWindow() != nullptr; });
  RegisterCommand(IDM_RIREKI_ADD, [](int) {
    if (ShownStockValid()) AddRirekiAndRefresh(fundamental[DispNum].code, -1);
  });

  RegisterCommand(IDM_ALARUM_LIST, [](int) { ToggleAlarumWindow(); });
  RegisterCommandCheck(IDM_ALARUM_LIST, [] { return OpenAlarumWindow() != nullptr; });
  RegisterCommand(IDM_ALARUM_ADD, [](int) {
    // Unlike the other add commands, this passes the stock's index DispNum, not
    // fundamental[DispNum].code.
    if (ShownStockValid()) RunAlarumAdd(DispNum, LatestNonZeroClose(DispNum));
  });

  // The price-changing commands close the tool windows first.
  static bool closers = false;
  // The static flag registers the closers once per process; unregistering does not reset it, so
  // registering again adds no duplicates.
  if (!closers) {
    closers = true;
    RegisterToolWindowCloser(CloseTyumokuWindow);
    RegisterToolWindowCloser(CloseRirekiWindow);
    RegisterToolWindowCloser(CloseAlarumWindow);
  }
}

void UnregisterUserListWindows() {
  CloseTyumokuWindow();
  CloseRirekiWindow();
  CloseAlarumWindow();
  // The placement pointers are left as they were; only the notice handle and the owner are
  // cleared.
  AlertsChecked.Remove(g_alerts_checked);
  g_alerts_checked = 0;
  g_owner = nullptr;
}
