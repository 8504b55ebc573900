#include "net/openssl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <type_traits>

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
  void* library = dlopen(kSslFile, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* detail = dlerror();
    l.why = std::string("暗号通信のライブラリ(") + kSslFile + ")を読み込めません: " + (detail ? detail : "");
    return false;
  }
  const char* missing = nullptr;
  auto resolve = [&](const char* name, auto& function) {
    void* address = dlsym(library, name);
    if (!address && !missing) missing = name;
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
  };
  SslApi& a = l.api;
  resolve("OPENSSL_init_ssl", a.init_ssl);
  resolve("TLS_client_method", a.tls_client_method);
  resolve("SSL_CTX_new", a.ctx_new);
  resolve("SSL_CTX_free", a.ctx_free);
  resolve("SSL_CTX_ctrl", a.ctx_ctrl);
  resolve("SSL_CTX_sess_set_new_cb", a.ctx_sess_set_new_cb);
  resolve("SSL_CTX_set1_cert_store", a.ctx_set1_cert_store);
  resolve("SSL_CTX_set_verify", a.ctx_set_verify);
  resolve("SSL_new", a.ssl_new);
  resolve("SSL_free", a.ssl_free);
  resolve("SSL_ctrl", a.ssl_ctrl);
  resolve("SSL_set_cipher_list", a.set_cipher_list);
  resolve("SSL_set_fd", a.set_fd);
  resolve("SSL_set_session", a.set_session);
  resolve("SSL_set_ex_data", a.set_ex_data);
  resolve("SSL_get_ex_data", a.get_ex_data);
  resolve("SSL_set_verify", a.set_verify);
  resolve("SSL_get0_param", a.get0_param);
  resolve("SSL_set_hostflags", a.set_hostflags);
  resolve("SSL_set1_host", a.set1_host);
  resolve("SSL_connect", a.connect);
  resolve("SSL_read", a.read);
  resolve("SSL_write", a.write);
  resolve("SSL_get_error", a.get_error);
  resolve("SSL_has_pending", a.has_pending);
  resolve("SSL_shutdown", a.shutdown);
  resolve("SSL_get_verify_result", a.get_verify_result);
  resolve("SSL_SESSION_free", a.session_free);
  resolve("X509_STORE_new", a.store_new);
  resolve("X509_STORE_free", a.store_free);
  resolve("X509_STORE_set_default_paths", a.store_set_default_paths);
  resolve("X509_STORE_load_file", a.store_load_file);
  resolve("X509_VERIFY_PARAM_set1_ip_asc", a.param_set1_ip_asc);
  resolve("X509_verify_cert_error_string", a.verify_cert_error_string);
  resolve("ERR_clear_error", a.err_clear);
  resolve("ERR_peek_error", a.err_peek);
  resolve("ERR_get_error", a.err_get);
  resolve("ERR_error_string_n", a.err_string_n);
  if (missing) {
    l.why = std::string("暗号通信のライブラリ(") + kSslFile + ")に " + missing + " がありません";
    a = SslApi{};
    dlclose(library);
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
