#include "net/openssl_library.h"

#include <mutex>
#include <string>

#include "net/run_time_library.h"
#include "platform/diagnostics.h"

namespace {

// libssl's own name; its functions and those of the libcrypto it depends on are looked up
// through its handle.
constexpr char kSslFile[] = "libssl.so.3";

struct SslLoad {
  std::mutex lock;
  bool tried = false;
  bool ok = false;
  SslApi api{};
  std::string why;
};

SslLoad& Load() {
  static SslLoad load;
  return load;
}

bool Open(SslLoad& l) {
  // Kept for the whole run (never closed): sessions and contexts made by it live on.
  RunTimeLibrary library;
  if (!library.Open(kSslFile, "暗号通信のライブラリ", &l.why)) return false;
  SslApi& a = l.api;
  library.Find("OPENSSL_init_ssl", a.init_ssl);
  library.Find("TLS_client_method", a.tls_client_method);
  library.Find("SSL_CTX_new", a.ctx_new);
  library.Find("SSL_CTX_free", a.ctx_free);
  library.Find("SSL_CTX_ctrl", a.ctx_ctrl);
  library.Find("SSL_CTX_sess_set_new_cb", a.ctx_sess_set_new_cb);
  library.Find("SSL_CTX_set1_cert_store", a.ctx_set1_cert_store);
  library.Find("SSL_CTX_set_verify", a.ctx_set_verify);
  library.Find("SSL_new", a.ssl_new);
  library.Find("SSL_free", a.ssl_free);
  library.Find("SSL_ctrl", a.ssl_ctrl);
  library.Find("SSL_set_cipher_list", a.set_cipher_list);
  library.Find("SSL_set_fd", a.set_fd);
  library.Find("SSL_set_session", a.set_session);
  library.Find("SSL_set_ex_data", a.set_ex_data);
  library.Find("SSL_get_ex_data", a.get_ex_data);
  library.Find("SSL_set_verify", a.set_verify);
  library.Find("SSL_get0_param", a.get0_param);
  library.Find("SSL_set_hostflags", a.set_hostflags);
  library.Find("SSL_set1_host", a.set1_host);
  library.Find("SSL_connect", a.connect);
  library.Find("SSL_read", a.read);
  library.Find("SSL_write", a.write);
  library.Find("SSL_get_error", a.get_error);
  library.Find("SSL_has_pending", a.has_pending);
  library.Find("SSL_shutdown", a.shutdown);
  library.Find("SSL_get_verify_result", a.get_verify_result);
  library.Find("SSL_SESSION_free", a.session_free);
  library.Find("X509_STORE_new", a.store_new);
  library.Find("X509_STORE_free", a.store_free);
  library.Find("X509_STORE_set_default_paths", a.store_set_default_paths);
  library.Find("X509_STORE_load_file", a.store_load_file);
  library.Find("X509_VERIFY_PARAM_set1_ip_asc", a.param_set1_ip_asc);
  library.Find("X509_verify_cert_error_string", a.verify_cert_error_string);
  library.Find("ERR_clear_error", a.err_clear);
  library.Find("ERR_peek_error", a.err_peek);
  library.Find("ERR_get_error", a.err_get);
  library.Find("ERR_error_string_n", a.err_string_n);
  if (!library.AllFound(&l.why)) {
    a = SslApi{};
    return false;
  }
  return true;
}

}  // namespace

const SslApi* SslLibrary(const char** why) {
  SslLoad& l = Load();
  const std::lock_guard<std::mutex> hold(l.lock);
  if (!l.tried) {
    l.tried = true;
    l.ok = Open(l);
  }
  if (why) *why = l.why.c_str();
  return l.ok ? &l.api : nullptr;
}

const SslApi& Ssl() {
  const SslApi* api = SslLibrary();
  // Reaching here without the library is a fault of the program (every path starts the
  // network layer first, and that refuses to start without it).
  if (!api) {
    FatalAt(__FILE__, __LINE__);
    Fatal("%s", Load().why.c_str());
  }
  return *api;
}
