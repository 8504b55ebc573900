#include "net/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <type_traits>

namespace {

constexpr char kCurlFile[] = "libcurl.so.4";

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
  void* library = dlopen(l.file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* detail = dlerror();
    l.why = "インターネットのライブラリ(" + l.file + ")を読み込めません: " + (detail ? detail : "");
    return false;
  }
  const char* missing = nullptr;
  auto resolve = [&](const char* name, auto& function) {
    void* address = dlsym(library, name);
    if (!address && !missing) missing = name;
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
  };
  CurlApi a{};
  resolve("curl_global_init", a.global_init);
  resolve("curl_easy_init", a.easy_init);
  resolve("curl_easy_setopt", a.easy_setopt);
  resolve("curl_easy_perform", a.easy_perform);
  resolve("curl_easy_getinfo", a.easy_getinfo);
  resolve("curl_easy_cleanup", a.easy_cleanup);
  resolve("curl_easy_strerror", a.easy_strerror);
  resolve("curl_slist_append", a.slist_append);
  resolve("curl_slist_free_all", a.slist_free_all);
  resolve("curl_url", a.url);
  resolve("curl_url_set", a.url_set);
  resolve("curl_url_cleanup", a.url_cleanup);
  if (missing) {
    l.why = "インターネットのライブラリ(" + l.file + ")に " + missing + " がありません";
    dlclose(library);
    return false;
  }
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
  if (why) *why = l.why.c_str();
  return l.ok ? &l.api : nullptr;
}

void UseCurlLibraryFile(const char* file) {
  CurlLoad& l = Load();
  const std::lock_guard<std::mutex> hold(l.lock);
  l.file = file ? file : kCurlFile;
  l.tried = false;
}
