/*
 * Merges one day file into the folder's database as a command: it parses an optional --insert and
 * exactly one file argument, then checks that the database and day file exist and the stock master
 * file loads. It builds the code order, then merges through a console UI that answers every
 * question itself except the insertion of an older day. Success prints one summary line; a failed
 * merge maps the summary's end reason to an exit code.
 */
#include "merge_command.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "db/database_file.h"
#include "db/day_merge.h"
#include "db/master_file.h"
#include "db/stock_code.h"
#include "exit_codes.h"
#include "platform/codepage.h"
#include "platform/stop_signal.h"
#include "platform/working_folder.h"

namespace {

std::string U(const char* cp932) { return Cp932ToUtf8(cp932); }

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The merge as a timed run: no questions but the insertion of an older day, every reason
// for stopping on standard error.
struct ConsoleMergeUi final : MergeUi {
  bool allow_insert = false;
  int Box(const char* text, const char* caption, unsigned type) override {
    // Any box that is not OK/Cancel gets OK; the OK/Cancel question is accepted only with
    // --insert, otherwise it is printed and refused.
    if ((type & MB_BUTTON_MASK) != MB_OKCANCEL || allow_insert) return IDOK;
    std::fprintf(stderr, "vurndb: %s\n", U(text).c_str());
    std::fprintf(stderr, "vurndb: an older day is inserted only with --insert\n");
    return IDCANCEL;
  }
  void Stopped(const char* reason) override {
    // A stop caused by the signal prints nothing here.
    if (!StopSignal()) std::fprintf(stderr, "vurndb: %s\n", U(reason).c_str());
  }
  void ShowProgress(int, int, const char*, const char*) override { StopTestPoint("stock"); }
  // A stop signal is heard between stocks and before the commit (main says so).
  bool CancelRequested() override { return StopSignal() != 0; }
};

}  // namespace

int MergeCommand(const std::string& folder, int argc, char** argv) {
  bool allow_insert = false;
  int i = 0;
  // --insert counts only as the first argument, so "FILE --insert" leaves two arguments and fails
  // the usage check below.
  if (i < argc && std::strcmp(argv[i], "--insert") == 0) {
    allow_insert = true;
    ++i;
  }
  if (i + 1 != argc) {
    std::fprintf(stderr, "usage: vurndb [-C folder] merge [--insert] FILE\n");
    return EXIT_USAGE;
  }
  const std::string day_file = argv[i];
  // The directory changes before the checks, so a relative day-file path is looked up from the
  // folder.
  SetCurrentDir(folder.c_str());
  if (!Exists(DataFilePath(DB_FILE))) {
    std::fprintf(stderr, "vurndb: %s%s is missing (the sample database is never updated)\n", folder.c_str(), DB_FILE);
    return EXIT_FILES;
  }
  if (!Exists(day_file)) {
    std::fprintf(stderr, "vurndb: %s is missing\n", day_file.c_str());
    return EXIT_FILES;
  }
  if (LoadTag() == 0) {
    std::fprintf(stderr, "vurndb: %s%s cannot be read as a stock master file\n", folder.c_str(), TAG_FILE);
    return EXIT_FILES;
  }
  MakeCodeOrder();
  ConsoleMergeUi ui;
  ui.timed = true;
  ui.allow_insert = allow_insert;
  MergeSummary sum;
  if (!MergeDayFilePath(day_file, &ui, &sum)) {
    switch (sum.end) {
      case MergeEnd::kBusy: return EXIT_LATER;
      case MergeEnd::kFailed: return EXIT_FAILED;
      case MergeEnd::kCancelled: return EXIT_FAILED;  // main reports the signal
      // Ends not listed above, such as a refused day file, give EXIT_REFUSED.
      default: return EXIT_REFUSED;
    }
  }
  std::printf("merged %s: %s %d, %d stocks, %d days (%s)\n", day_file.c_str(), sum.inserted ? "inserted" : "appended",
              sum.date, sum.stocks_merged, sum.last_date,
              sum.dropped_oldest ? "oldest day shifted out" : sum.rewritten ? "database rewritten" : "in place");
  return EXIT_OK;
}
