// The exclusive update lock of the price database: a lock file beside vurn.hy3, so that two
// running instances never interleave their writes. Holds nest within one process: an
// operation that writes many records takes the lock once around all of them, and the
// single writes inside it find it held.
#pragma once

#include <string>

#include "platform/notice_list.h"

// The lock file's name in the working folder.
constexpr const char* DB_LOCK_FILE = "vurn.hy3.lock";

// How long LockDatabase waits while another program holds the lock: 100 seconds unless set
// (the data tools' --wait). 0 tries once.
constexpr int DB_LOCK_WAIT_SECONDS = 100;
void SetLockWaitSeconds(int seconds);

// Told once when taking the lock has to wait for another program, with the longest wait in
// seconds; the data tools join it and say so on standard error.
extern NoticeList<int> DatabaseLockWaiting;

// Takes the lock (or one more hold of it), waiting up to the wait limit while another
// program holds it (DatabaseLockWaiting is told once when the wait begins; a stop signal ends it,
// platform/stop_signal.h). The first hold puts back an update that a killed process left
// unfinished (update_journal.h) and fails when it cannot. Returns 0, or the errno of the
// failure (a line names the reason): EBUSY when the other program still held it.
int LockDatabase();
// The same with a single attempt: EBUSY at once while another instance holds the lock.
int TryLockDatabase();
// Gives back one hold; the last one releases the lock.
void UnlockDatabase();
// True while this process holds the lock.
bool DatabaseLocked();

// Why the lock could not be taken, for a message: another program's update for EBUSY,
// otherwise the lock file and the system's reason (a read-only folder, a full disk).
std::string LockFailureText(int error);

// Holds the lock for a scope.
struct DatabaseLockHold {
  int error;
  DatabaseLockHold() : error(LockDatabase()) {}
  ~DatabaseLockHold() {
    if (error == 0) UnlockDatabase();
  }
  bool held() const { return error == 0; }
  DatabaseLockHold(const DatabaseLockHold&) = delete;
  DatabaseLockHold& operator=(const DatabaseLockHold&) = delete;
};
