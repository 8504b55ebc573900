// The windows over the user's lists (favourites, trade history, price alerts): their
// commands, the notices they join, and what they share.
#pragma once

#include <QString>
#include <functional>

#include "platform/win_placement.h"

class QGridLayout;
class QTableView;
class QVBoxLayout;
class QWidget;
class ReportListModel;

// Registers commands 40087, 40089, 40147, 40102, 40103, 40116 and 1354, and opens the alert
// window on the alert check's hits (AlertsChecked). owner: the main window; favourites and
// history: the placement records of the favourites and trade-history windows (the shell's
// "FavoriteWinPos" and "RirekiWinPos"), applied when a window opens and read back when it
// closes (none: the desktop places it).
void RegisterUserListWindows(QWidget* owner, WinPlacement* favourites, WinPlacement* history);
// Closes the windows and leaves the notices (the main window goes away).
void UnregisterUserListWindows();
// The wheel over the chart steps through the current folder's favourites when "WheelFavorite"
// is on (true), or not at all here (false: the wheel steps through the code order).
bool WheelThroughFavourites(int steps);
// What the registration was given.
QWidget* UserListOwner();
WinPlacement* FavouritesPlacement();
WinPlacement* HistoryPlacement();
// Shows a stock in the chart unless it is shown already.
void FollowStock(int stock_num);

// The list part that the price-alert and trade-history windows share: the list (set up over
// its model) with the multi-select hint under it, then a grid whose first row holds "▲"
// (1046) and "▼" (1045), which call move with -1 and 1, and a read-only field with its
// label. Returns the grid for the window's own rows (from row 1 on).
QGridLayout* AddMovableList(QWidget* w, QVBoxLayout* layout, QTableView* list, ReportListModel* model,
                            const QString& field_label, int field_id, std::function<void(int)> move);
