// A shared library opened while the program runs rather than linked, and its functions found
// by name: libcurl and OpenSSL are opened so, the first time the network needs them.
#pragma once

#include <string>

class RunTimeLibrary {
 public:
  // Opens file; false with *why, in Japanese, naming the library as what(file).
  bool Open(const std::string& file, const std::string& what, std::string* why);
  // Finds name and stores it in function (nullptr when missing; the first missing name is kept).
  template <typename Function>
  void Find(const char* name, Function& function) {
    void* address = Symbol(name);
    if (!address && !missing_) missing_ = name;
    function = reinterpret_cast<Function>(address);
  }
  // True when every function was found, and the library stays open for the rest of the run;
  // otherwise *why names the first missing one and the library is closed.
  bool AllFound(std::string* why);

 private:
  void* Symbol(const char* name) const;
  void* handle_ = nullptr;
  std::string label_;  // what(file)
  const char* missing_ = nullptr;
};
