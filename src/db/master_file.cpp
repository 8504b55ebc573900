#include "db/master_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "db/stock_code.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/diagnostics.h"
#include "platform/table_memory.h"
#include "platform/working_folder.h"

int TagDate = 0;

namespace {

// The header's numbers, from its bytes.
int32_t Int32At(const unsigned char* p) {
  int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <size_t N>
void Terminate(char (&field)[N]) {
  field[N - 1] = '\0';
}

bool Refuse(std::string* reason, const std::string& name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
bool Refuse(std::string* reason, const std::string& name, const char* format, ...) {
  char text[300];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  *reason = name + " " + text;
  return false;
}

// Entries read at a time: a buffer of some 38 KB rather than one the size of the table.
constexpr int kRunEntries = 256;
static_assert(MAX_KABU % kRunEntries == 0);

// Reads the file's header, then its entries kRunEntries at a time; each run is checked and
// handed to take(first, entries) before the next is read. False with *reason as soon as
// anything fails: the runs handed over until then are the caller's to drop.
template <typename Take>
bool ReadTagRuns(const std::string& path, const std::string& shown_name, int32_t* count, int32_t* date, Take take,
                 std::string* reason) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Refuse(reason, shown_name, "を読めません: %s", FileErrorText(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Refuse(reason, shown_name, "を読めません: %s", FileErrorText(errno));
  const auto wrong_size = [&] {
    return Refuse(reason, shown_name, "の大きさ(%lld バイト)が違います（%lld バイトのはず）",
                  static_cast<long long>(st.st_size), static_cast<long long>(TAG_FILE_SIZE));
  };
  if (st.st_size != TAG_FILE_SIZE) return wrong_size();
  unsigned char header[TAG_HEADER_SIZE];
  int err = 0;
  size_t got = ReadFully(fd, header, sizeof header, 0, &err);
  if (err) return Refuse(reason, shown_name, "を読めません: %s", FileErrorText(err));
  if (got != sizeof header) return wrong_size();
  *count = Int32At(&header[TAG_COUNT_OFFSET]);
  *date = Int32At(&header[TAG_DATE_OFFSET]);
  if (*count < 0 || *count > MAX_KABU)
    return Refuse(reason, shown_name, "の銘柄数(LastKabu=%d)が範囲外です（0 から %d）", *count, MAX_KABU);
  Fundamental run[kRunEntries];
  for (int first = 0; first < MAX_KABU; first += kRunEntries) {
    got = ReadFully(fd, run, sizeof run, TAG_HEADER_SIZE + static_cast<int64_t>(sizeof run) * (first / kRunEntries), &err);
    if (err) return Refuse(reason, shown_name, "を読めません: %s", FileErrorText(err));
    if (got != sizeof run) return wrong_size();
    for (int i = first; i < *count && i < first + kRunEntries; ++i) {
      const int32_t code = run[i - first].code;
      if (code < 0 || code > CODE_MAX)
        return Refuse(reason, shown_name, "の銘柄コードが範囲外です（stock_num=%d, code=%d）", i, code);
    }
    take(first, run);
  }
  reason->clear();
  return true;
}

}  // namespace

bool ReadTagFile(const std::string& path, const std::string& shown_name, TagContents* out, std::string* reason) {
  auto entries = std::make_unique_for_overwrite<Fundamental[]>(MAX_KABU);
  int32_t count = 0, date = 0;
  const auto take = [&entries](int first, const Fundamental* run) {
    std::memcpy(&entries[first], run, sizeof(Fundamental) * kRunEntries);
  };
  if (!ReadTagRuns(path, shown_name, &count, &date, take, reason)) return false;
  out->count = count;
  out->date = date;
  out->entries = std::move(entries);
  return true;
}

int LoadTag() {
  // Straight into the stock table, a run of entries at a time: no copy of the whole file is
  // made first (at start-up that copy's fresh pages cost more than the reading). The runs of
  // the table that held anything are kept aside, so a file refused half-way leaves the table
  // exactly as it was.
  struct Kept {
    int first;
    std::vector<Fundamental> entries;
  };
  std::vector<Kept> kept;
  // An empty table (the first load of a start) has nothing to keep: one look at the whole of it.
  const bool was_empty = TableIsZero(fundamental, sizeof fundamental);
  int taken = 0;
  const auto take = [&](int first, Fundamental* run) {
    for (int i = 0; i < kRunEntries; ++i) {
      Terminate(run[i].name);
      Terminate(run[i].industry);
      Terminate(run[i].company);
    }
    Fundamental* table = &fundamental[first];
    if (!was_empty && !TableIsZero(table, sizeof run[0] * kRunEntries)) kept.push_back({first, {table, table + kRunEntries}});
    CopyTable(table, run, sizeof run[0] * kRunEntries);
    taken = first + kRunEntries;
  };
  int32_t count = 0, date = 0;
  std::string reason;
  if (!ReadTagRuns(DataFilePath(TAG_FILE), TAG_FILE, &count, &date, take, &reason)) {
    ClearTable(fundamental, sizeof(Fundamental) * static_cast<size_t>(taken));
    for (const Kept& k : kept) CopyTable(&fundamental[k.first], k.entries.data(), sizeof(Fundamental) * kRunEntries);
    // A missing, short or damaged file leaves the table as it was.
    PRT("%s\n", reason.c_str());
    PRT("ファンダメンタルの読み込み失敗\n");
    return 0;
  }
  LastKabu = count;
  PRT("Load tag...作成日=%d, LastKabu=%d\n", date, LastKabu);
  return date;
}

int WriteTag(const std::string& path, int count, int32_t date, const Fundamental* entries) {
  if (count < 0 || count > MAX_KABU) return EINVAL;
  std::vector<unsigned char> bytes(TAG_FILE_SIZE, 0);
  std::memcpy(&bytes[TAG_COUNT_OFFSET], &count, 4);
  std::memcpy(&bytes[TAG_DATE_OFFSET], &date, 4);
  if (count > 0) std::memcpy(&bytes[TAG_HEADER_SIZE], entries, sizeof(Fundamental) * static_cast<size_t>(count));
  FileReplace r;
  if (!FileReplaceBegin(&r, path)) return r.error;
  FileReplaceWrite(&r, bytes.data(), bytes.size());
  if (!FileReplaceCommit(&r)) return r.error;
  return 0;
}
