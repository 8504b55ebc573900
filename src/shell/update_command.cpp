#include "shell/update_command.h"

#include "chart/chart_repaint.h"
#include "db/database_file.h"
#include "db/price_model.h"
#include "db/day_file_update.h"
#include "db/week_month_bars.h"
#include "lists/alarum_check.h"
#include "net/access_throttle.h"
#include "net/backfill.h"
#include "net/database_build.h"
#include "platform/host.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/tool_window_closers.h"
#include "shell/backfill_wiring.h"
#include "shell/day_merge_wiring.h"
#include "shell/main_keys.h"
#include "shell/today_command.h"
#include "shell/update_port.h"
#include "chart/shown_stock.h"
#include "platform/virtual_keys.h"


namespace {

// fBusy holds the timed download back while prices change; it is cleared on every way out.
struct Busy {
  Busy() { fBusy = 1; }
  ~Busy() { fBusy = 0; }
};

// Set while the window that registered the features exists (RegisterUpdateCommands to
// UnregisterUpdateFeatures): without it the commands run the common steps alone.
bool g_features = false;

void ReloadShownStock() {
  LoadHiashi(DispNum);
  ResetAshiCache();
  RequestChartRepaint();
}

// Command 40133, offered only in the sample mode, which it leaves: the common steps but the
// refusal.
void RunDatabaseBuildCommand() {
  if (!fSampleDB) return;
  CloseToolWindows();
  Busy busy;
  BuildRegularDatabaseCommand(UpdateDialogPort.db_make);
  ReloadShownStock();
}

// The features, each run inside the common steps.
void TodayFeature() { TodayDownloadCommand(UpdateDialogPort.today_download, UpdateFromDayFile); }
void DayFileFeature() { UpdateFromDayFile("", false); }
void DeletionDialogFeature() {
  if (UpdateDialogPort.deletion) UpdateDialogPort.deletion(OpenBackfill);
}

// A feature runs only while the features are registered.
UpdateFeature Feature(UpdateFeature feature) { return g_features ? feature : nullptr; }

}  // namespace

bool RunUpdateCommand(UpdateFeature feature, bool end_key) {
  CloseToolWindows();
  if (!IsUpdateAllowed(true)) return false;
  Busy busy;
  if (feature) feature();
  ReloadShownStock();
  if (end_key) HostPostCommand(IDM_POST_KEY, VK_END);
  return true;
}

void OpenBackfill() { BackfillCommand(UpdateDialogPort.backfill); }

void UnregisterUpdateFeatures() {
  UnregisterDayMerge();
  g_features = false;
  UpdateDialogPort = {};
}

void RegisterUpdateCommands() {
  RegisterDayMerge();
  RegisterBackfill();
  g_features = true;
  RegisterCommand(IDM_POST_KEY, [](int) { MainOnKeyDown(static_cast<int>(CommandParam)); });
  RegisterCommand(IDM_TODAY_DOWNLOAD, [](int) {
    if (!AccessAllowsCommand(IDM_TODAY_DOWNLOAD)) return;
    RunUpdateCommand(Feature(TodayFeature), true);
  });
  RegisterCommand(IDM_DAYFILE_UPDATE, [](int) {
    if (RunUpdateCommand(Feature(DayFileFeature), true)) CheckAlarumAfterDownload();
  });
  RegisterCommand(IDM_BACKFILL, [](int) {
    // The warning comes before fBusy is set: declining leaves the timed download free.
    if (!AccessAllowsCommand(IDM_BACKFILL)) return;
    RunUpdateCommand(Feature(OpenBackfill), false);
  });
  RegisterCommand(IDM_DELETE_PRICES, [](int) { RunUpdateCommand(Feature(DeletionDialogFeature), false); });
  RegisterCommand(IDM_BUILD_REGULAR_DB, [](int) { RunDatabaseBuildCommand(); });
  // Once their window went an update command would only reload and repaint: greyed, as the
  // deletion is without its dialog.
  RegisterCommandEnabled(IDM_TODAY_DOWNLOAD, [] { return g_features; });
  RegisterCommandEnabled(IDM_DAYFILE_UPDATE, [] { return g_features; });
  RegisterCommandEnabled(IDM_BACKFILL, [] { return g_features; });
  RegisterCommandEnabled(IDM_DELETE_PRICES, [] { return g_features && UpdateDialogPort.deletion != nullptr; });
}
