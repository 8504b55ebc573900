// The exit codes of vurndb, for scripts and schedulers: "later" (7) means a run at another
// time may succeed; 2 to 6 mean the input (arguments, files, list, day file) must be
// mended; 8 means the work failed with the database as before.
#pragma once

enum VurndbExit {
  EXIT_OK = 0,
  EXIT_PROBLEMS = 1,  // check found problems
  EXIT_USAGE = 2,
  EXIT_FILES = 3,     // a file is missing, unreadable or not of this layout
  EXIT_NO_CODE = 4,   // CODE is not in vurn.tag
  EXIT_LIST = 5,      // LIST is not a list of listed issues, or was refused
  EXIT_REFUSED = 6,   // the day file, or a record it would make, was refused
  EXIT_LATER = 7,     // the update lock held by another program, the rest window, no answer
  EXIT_FAILED = 8,    // a read or write failed, the download failed
  EXIT_CHANGED = 9,   // sources: a site's page was not recognised (the site changed)
};
// Stopped by SIGINT or SIGTERM: 128 + the signal (130, 143), platform/stop_signal.h.
