// libcurl, opened the first time a download goes through it rather than linked: the library
// and the libraries it pulls in would cost every start of the programs several milliseconds,
// while a run with the default settings never uses it (secure pages go through the own client).
#pragma once

#include <curl/curl.h>

// The functions of libcurl that the internet client calls.
struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_cleanup) url_cleanup;
};

// libcurl, loaded and initialised on the first call (safe from any thread). nullptr when the
// library or one of its functions is missing or it does not start; then *why, when asked
// for, says so in Japanese (valid until the next UseCurlLibraryFile).
const CurlApi* CurlLibrary(const char** why = nullptr);

// For tests: the file that the next CurlLibrary() loads in place of "libcurl.so.4"
// (nullptr: that one again). What was loaded before stays loaded.
void UseCurlLibraryFile(const char* file);
