/*
 * Keeps the count of portal requests and the time of the last counted one, which together decide
 * whether bulk downloads must rest, and guards the download commands with them. CountAccess goes
 * through TouchAccess, so a count only covers one open window. CountAccess and ResetAccessCount
 * announce each change on DownloadStateChanged so it is saved. AccessAllowsCommand picks the
 * today-download test or the general one; while blocked it logs and refuses for a timed download,
 * or else asks through AccessWarning and clears the count on Yes.
 */
#include "net/access_throttle.h"

#include <cstdio>

#include "net/download_settings.h"
#include "net/today_download.h"
#include "platform/command_ids.h"
#include "platform/diagnostics.h"
#include "platform/host.h"

namespace {

// Every change is written at once: a kill must not lose a rest period.
void Saved() { DownloadStateChanged.Tell(); }

}  // namespace

void TouchAccess() {
  // BlockRemaining is read before LatestTime moves. A last request 2200 s ago gives 2100 - 2200 =
  // -100, so the count starts again; one 300 s ago gives 1800, and the count carries on.
  if (BlockRemaining() <= 0) nHttpCount = 0;
  LatestTime = HostNow();
}

void CountAccess() {
  TouchAccess();
  ++nHttpCount;
  Saved();
}

int64_t BlockRemaining() { return LatestTime + ACCESS_REST_SECONDS - HostNow(); }

// Both parts must hold: 101 requests with 10 s left blocks, while 101 with -5 s left does not, and
// the next TouchAccess clears that count.
int IsAccessBlocked() { return nHttpCount > ACCESS_LIMIT && BlockRemaining() > 0 ? 1 : 0; }

int IsTodayDownloadBlocked() {
  PRT("%d,Yahoo待ち時間=%s\n", nHttpCount, FormatWaitTime(BlockRemaining()).c_str());
  // The log line is written on every call, blocked or not.
  return nHttpCount + TODAY_ACCESS_ALLOWANCE > ACCESS_LIMIT && BlockRemaining() > 0 ? 1 : 0;
}

void ResetAccessCount() {
  nHttpCount = 0;
  Saved();
}

void SetHttpCount(int count) { nHttpCount = count < 0 ? 0 : count; }
int GetHttpCount() { return nHttpCount; }

std::string FormatWaitTime(int64_t seconds) {
  // A window that has already closed shows as 0 seconds rather than a negative wait.
  if (seconds < 0) seconds = 0;
  // 3725 s gives hours 1, minutes 2 and rest 5, so "1時間 2分05秒"; 65 s gives " 1分05秒".
  const long long hours = seconds / 3600, minutes = seconds % 3600 / 60, rest = seconds % 60;
  char text[64];
  if (hours > 0) std::snprintf(text, sizeof text, "%lld時間%2lld分%02lld秒", hours, minutes, rest);
  else if (minutes > 0) std::snprintf(text, sizeof text, "%2lld分%02lld秒", minutes, rest);
  else std::snprintf(text, sizeof text, "%2lld秒", static_cast<long long>(seconds));
  return text;
}

int AccessWarning() {
  const int64_t remaining = static_cast<int32_t>(static_cast<uint32_t>(BlockRemaining()));
  char text[512];
  std::snprintf(text, sizeof text,
                "Yahoo!ファイナンスへのアクセス回数が多いため実行できません。\n%sお待ちください\n\n"
                "ダウンロードに失敗するかもしれませんが強制的に続行しますか？",
                FormatWaitTime(remaining).c_str());
  return HostMessageBox(text, "Yahoo!ファイナンスへのアクセス規制中", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
}

bool AccessAllowsCommand(int command_id) {
  const int blocked = command_id == IDM_TODAY_DOWNLOAD ? IsTodayDownloadBlocked() : IsAccessBlocked();
  if (!blocked) return true;
  if (fTimedDownload) {
    PRT("アクセス規制中のため自動ダウンロードを見送りました（残り%s）\n", FormatWaitTime(BlockRemaining()).c_str());
    return false;
  }
  // Any answer other than IDYES refuses the command.
  if (AccessWarning() != IDYES) return false;
  // Only the count is cleared, so IsAccessBlocked passes at once, while IsTodayDownloadBlocked
  // keeps answering 1 until the window closes.
  ResetAccessCount();
  return true;
}

int64_t LatestTimeFromFile(uint32_t low_bits) {
  const int64_t t = low_bits;
  // With the clock at 1,000,000, a stored 1,003,000 is past 1,002,100 and becomes 0, while
  // 1,002,000 is kept.
  if (t > HostNow() + ACCESS_REST_SECONDS) {
    PRT("LatestTime=%lld は未来の時刻なので 0 とします\n", static_cast<long long>(t));
    return 0;
  }
  return t;
}
