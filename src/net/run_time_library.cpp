/*
 * Loads a shared library with dlopen, resolving every symbol at once, and looks up its functions
 * by name. Find keeps the first name that was absent, and AllFound reports that name and closes
 * the handle.
 */
#include "net/run_time_library.h"

#include <dlfcn.h>

bool RunTimeLibrary::Open(const std::string& file, const std::string& what, std::string* why) {
  label_ = what + "(" + file + ")";
  // Cleared so that a missing name from an earlier Open does not carry over into this library.
  missing_ = nullptr;
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_) return true;
  const char* detail = dlerror();
  *why = label_ + "を読み込めません: " + (detail ? detail : "");
  return false;
}

void* RunTimeLibrary::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

bool RunTimeLibrary::AllFound(std::string* why) {
  if (!missing_) return true;
  *why = label_ + "に " + missing_ + " がありません";
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  return false;
}
