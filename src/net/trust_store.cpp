/*
 * Keeps one OpenSSL certificate store for the process and attaches it to TLS contexts and
 * connections. The store is rebuilt whenever the configured CA file changes, loading that file or,
 * when the setting is empty, the library's default paths. g_loads counts each rebuild.
 * SetVerifiedHost requires peer verification and matches the certificate against an IP literal or
 * a host name, which is also sent for SNI.
 */
#include "net/trust_store.h"

#include <arpa/inet.h>

#include "net/net_config.h"
#include "net/openssl_library.h"
#include "platform/diagnostics.h"

namespace {

X509_STORE* g_store = nullptr;
std::string g_store_ca_file;
int g_loads = 0;

bool IsAddressLiteral(const std::string& host) {
  unsigned char buf[16];
  return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

X509_STORE* SharedTrustStore() {
  const std::string& ca_file = CurrentNetConfig().ca_file;
  // Reused while the setting is unchanged; otherwise the old store is freed before a new one is
  // made.
  if (g_store && ca_file == g_store_ca_file) return g_store;
  const SslApi& ssl = Ssl();
  if (g_store) ssl.store_free(g_store);
  g_store = ssl.store_new();
  g_store_ca_file = ca_file;
  ++g_loads;
  if (!g_store) return nullptr;
  if (ca_file.empty()) {
    if (ssl.store_set_default_paths(g_store) != 1) PRT("system trust store not found\n");
  } else if (ssl.store_load_file(g_store, ca_file.c_str()) != 1) {
    PRT("CA file cannot be read: %s\n", ca_file.c_str());
  }
  return g_store;
}

void UseSharedTrustStore(SSL_CTX* ctx) {
  const SslApi& ssl = Ssl();
  if (X509_STORE* store = SharedTrustStore()) ssl.ctx_set1_cert_store(ctx, store);
  ssl.ctx_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
}

bool SetVerifiedHost(SSL* ssl, const std::string& host) {
  const SslApi& api = Ssl();
  api.set_verify(ssl, SSL_VERIFY_PEER, nullptr);
  if (IsAddressLiteral(host)) return api.param_set1_ip_asc(api.get0_param(ssl), host.c_str()) == 1;
  api.set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return api.SetTlsextHostName(ssl, host.c_str()) == 1 && api.set1_host(ssl, host.c_str()) == 1;
}

int TrustStoreLoads() { return g_loads; }
