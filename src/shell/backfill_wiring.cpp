/*
 * Writes the YahooBlock settings section whenever DownloadStateChanged fires.
 */
#include "shell/backfill_wiring.h"

#include "net/download_settings.h"
#include "shell/settings.h"

namespace {

int g_joined = 0;  // the listener's handle

}  // namespace

void SaveDownloadState() { SaveSettingsSection("YahooBlock"); }

void RegisterBackfill() {
  // The earlier handle goes back in, so repeated calls keep one listener.
  g_joined = DownloadStateChanged.Rejoin(g_joined, SaveDownloadState);
}
