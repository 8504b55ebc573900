/*
 * Fills the update dialog port with lambdas that show each dialog over the owner; the deletion
 * lambda passes on the back-fill function it is handed.
 */
#include "shell/ui/update_dialogs.h"

#include <QPointer>
#include <QWidget>

#include "db/ui/maintenance_dialogs.h"
#include "net/ui/backfill_dialog.h"
#include "net/ui/database_build_dialog.h"
#include "net/ui/today_download_dialog.h"
#include "shell/update_port.h"

void InstallUpdateDialogs(QWidget* owner) {
  // A QPointer rather than the raw pointer: once the owner is destroyed, the lambdas pass null
  // instead of a dangling address.
  const QPointer<QWidget> o(owner);
  UpdateDialogPort = {
      .today_download = [o] { return ShowTodayDownloadDialog(o); },
      .backfill = [o] { return ShowBackfillDialog(o); },
      .db_make = [o] { return ShowDbMakeDialog(o); },
      .deletion = [o](void (*backfill)()) { ShowDeletionDialog(o, backfill); },
  };
}
