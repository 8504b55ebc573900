/*
 * Loads libcurl at run time, once, behind a mutex-guarded static record. CurlLibrary opens the
 * library on its first call and caches the table of functions or the reason for failure.
 * UseCurlLibraryFile changes the file and clears tried, so the next call loads again.
 */
#include "net/curl_library.h"

#include <mutex>
#include <string>

#include "net/run_time_library.h"

namespace {

constexpr char kCurlFile[] = "libcurl.so.4";

// tried stops repeated attempts after a failure until UseCurlLibraryFile resets it. ok and api
// hold the last result.
struct CurlLoad {
  std::mutex lock;
  std::string file = kCurlFile;
  bool tried = false;
  bool ok = false;
  CurlApi api{};
  std::string why;
};

CurlLoad& Load() {
  static CurlLoad load;
  return load;
}

// Opens l.file and fills l.api; false with l.why on failure, l.api as it was (a handle made
// before a test's reload keeps working).
bool Open(CurlLoad& l) {
  RunTimeLibrary library;
  if (!library.Open(l.file, "インターネットのライブラリ", &l.why)) return false;
  // The lookups fill a local table, so l.api only changes once every function was found and
  // initialised.
  CurlApi a{};
  library.Find("curl_global_init", a.global_init);
  library.Find("curl_easy_init", a.easy_init);
  library.Find("curl_easy_setopt", a.easy_setopt);
  library.Find("curl_easy_perform", a.easy_perform);
  library.Find("curl_easy_getinfo", a.easy_getinfo);
  library.Find("curl_easy_cleanup", a.easy_cleanup);
  library.Find("curl_easy_strerror", a.easy_strerror);
  library.Find("curl_slist_append", a.slist_append);
  library.Find("curl_slist_free_all", a.slist_free_all);
  library.Find("curl_url", a.url);
  library.Find("curl_url_set", a.url_set);
  library.Find("curl_url_cleanup", a.url_cleanup);
  if (!library.AllFound(&l.why)) return false;
  // Global initialisation runs only after every symbol was found, once per successful load.
  if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.why = "インターネットのライブラリ(" + l.file + ")を初期化できません";
    return false;
  }
  l.api = a;
  return true;
}

}  // namespace

const CurlApi* CurlLibrary(const char** why) {
  CurlLoad& l = Load();
  const std::lock_guard<std::mutex> hold(l.lock);
  if (!l.tried) {
    l.tried = true;
    l.why.clear();
    l.ok = Open(l);
  }
  // *why points into l.why, so it stays valid until l.why is cleared by the next load.
  if (why) *why = l.why.c_str();
  return l.ok ? &l.api : nullptr;
}

void UseCurlLibraryFile(const char* file) {
  CurlLoad& l = Load();
  const std::lock_guard<std::mutex> hold(l.lock);
  l.file = file ? file : kCurlFile;
  l.tried = false;
}
