/*
 * Runs today's price download in two ways. The command path runs the dialog, or a bare download,
 * then merges the day file and checks the alerts. The unattended update loads the master file, the
 * database header and calendar, and the settings. It then takes the update lock, forces timed
 * mode, honours the access throttle, downloads and merges, mapping each outcome to a
 * TodayUpdateResult with its reason.
 */
#include "shell/today_command.h"

#include <cerrno>

#include "db/database_file.h"
#include "db/database_lock.h"
#include "db/day_file_update.h"
#include "db/master_file.h"
#include "db/price_model.h"
#include "db/stock_code.h"
#include "lists/alarum_check.h"
#include "net/access_throttle.h"
#include "net/today_download.h"
#include "platform/command_ids.h"
#include "platform/diagnostics.h"
#include "shell/settings.h"


namespace {

// Merges the day file the download wrote, unattended while the timed download runs.
int MergeTodayDayFile(const char* path, DayFileMerge merge) {
  // A null or empty path counts as nothing merged (0), so a caller that checks for 1 treats it as
  // a failed merge.
  if (!path || !path[0]) return 0;
  return merge(path, fTimedDownload != 0);
}

}  // namespace

void TodayDownloadCommand(const std::function<int()>& dialog, DayFileMerge merge) {
  int result;
  if (dialog) {
    result = dialog();
  } else {
    ClearWebDayTable();
    result = RunTodayDownload(nullptr);
  }
  // Only result 1, a day file written, goes on to the merge. Any other result leaves the database
  // untouched.
  if (result != 1) return;
  MergeTodayDayFile(WebDayFileName, merge);
  if (!fTimedDownload) CheckAlarumAfterDownload();
}

TodayUpdateResult RunTodayUpdate(Progress* progress, std::string* reason) {
  auto unusable = [&](const std::string& why) {
    *reason = why;
    return TODAY_NO_DATABASE;
  };
  auto fail = [&](const std::string& why) {
    *reason = why;
    return TODAY_FAILED;
  };
  // The loading runs in the start-up order, since MakeCodeOrder and LoadSettings need the tag,
  // header and calendar. A failure in any of them gives TODAY_NO_DATABASE.
  TagDate = LoadTag();
  if (TagDate == 0) return unusable(std::string(TAG_FILE) + " を読めません");
  if (!VURN_file_in(-1, DB_IN_HEADER) || !VURN_file_in(-1, DB_IN_CALENDAR)) return unusable(DbFailureText());
  if (fSampleDB) return unusable("サンプル版のデータベース(try.hy3)は更新できません。vurn.hy3 がありません");
  MakeCodeOrder();
  LoadSettings();
  auto later = [&](const std::string& why) {
    *reason = why;
    return TODAY_LATER;
  };
  DatabaseLockHold lock;
  // EBUSY means another program holds the lock, which is a reason to try later rather than a
  // failure.
  if (lock.error == EBUSY) return later("データベースは他のプログラムが更新中です");
  if (!lock.held()) return fail("データベースの更新ロックを取れません。" + LockFailureText(lock.error));
  // Unattended, as the timed download runs: no questions, no boxes.
  struct Timed {
    int saved = fTimedDownload;
    // Sets fTimedDownload to 1 for the rest of the run and restores the earlier value on every
    // return below.
    Timed() { fTimedDownload = 1; }
    ~Timed() { fTimedDownload = saved; }
  } timed;
  // The portal's rest window holds as for the download command: an open window means later.
  if (!AccessAllowsCommand(IDM_TODAY_DOWNLOAD))
    return later("アクセス規制中です（残り" + FormatWaitTime(BlockRemaining()) + "）。時間をおいて実行してください");
  ClearWebDayTable();
  if (RunTodayDownload(progress) != 1) {
    // A failed download is sorted three ways: the site's day already in the database gives
    // CURRENT, an unreachable site gives LATER, and anything else gives FAILED.
    if (TodayDownloadCurrent()) {
      *reason = TodayDownloadFailure();
      return TODAY_CURRENT;
    }
    return TodayDownloadUnreachable() ? later(TodayDownloadFailure()) : fail(TodayDownloadFailure());
  }
  // fTimedDownload is 1 here, so UpdateFromDayFile runs unattended.
  if (MergeTodayDayFile(WebDayFileName, UpdateFromDayFile) != 1)
    return fail(std::string(WebDayFileName) + " をデータベースに取り込めませんでした");
  return TODAY_UPDATED;
}
