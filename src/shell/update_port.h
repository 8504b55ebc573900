// The dialogs of the update commands (shell/update_command.h). Only the desktop can make
// them and shell's core cannot include it, so the main window fills this port when it is
// made (shell/ui/update_dialogs.h) and empties it when it goes. An empty member: the command
// runs without its dialog (the deletion, which has no run without one, is greyed).
#pragma once

#include <functional>

struct UpdateDialogs {
  // "WEB_DOWNLOAD": called by command 40082 (shell/today_command.h); 1 when a day file was
  // written.
  std::function<int()> today_download;
  // "MILLER_DOWNLOAD": called by command 40104 and after a deletion (net/backfill.h).
  std::function<int()> backfill;
  // "DBMAKE_DOWNLOAD": called by command 40133 (net/database_build.h).
  std::function<int()> db_make;
  // "DBDELETE": the feature of command 40134 (db/ui/maintenance_dialogs.h); it is handed the
  // back-fill command to offer after a deletion.
  std::function<void(void (*backfill)())> deletion;
};

extern UpdateDialogs UpdateDialogPort;
