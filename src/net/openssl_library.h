// OpenSSL (libssl, and the libcrypto it pulls in), opened when the network layer first starts
// rather than linked: the two libraries would cost every start of the programs a millisecond
// or two of loading and relocating, while a start to the chart never fetches anything. Only
// how the functions are reached changes; every call and every check stays as it was.
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// The functions of OpenSSL that the program calls. Macros of the headers that stand for a
// function (SSL_set_tlsext_host_name, SSL_CTX_set_session_cache_mode, SSL_get_app_data and
// SSL_set_app_data) are written out with the function they stand for, below.
struct SslApi {
  decltype(&OPENSSL_init_ssl) init_ssl;
  decltype(&TLS_client_method) tls_client_method;
  decltype(&SSL_CTX_new) ctx_new;
  decltype(&SSL_CTX_free) ctx_free;
  decltype(&SSL_CTX_ctrl) ctx_ctrl;
  decltype(&SSL_CTX_sess_set_new_cb) ctx_sess_set_new_cb;
  decltype(&SSL_CTX_set1_cert_store) ctx_set1_cert_store;
  decltype(&SSL_CTX_set_verify) ctx_set_verify;
  decltype(&SSL_new) ssl_new;
  decltype(&SSL_free) ssl_free;
  decltype(&SSL_ctrl) ssl_ctrl;
  decltype(&SSL_set_cipher_list) set_cipher_list;
  decltype(&SSL_set_fd) set_fd;
  decltype(&SSL_set_session) set_session;
  decltype(&SSL_set_ex_data) set_ex_data;
  decltype(&SSL_get_ex_data) get_ex_data;
  decltype(&SSL_set_verify) set_verify;
  decltype(&SSL_get0_param) get0_param;
  decltype(&SSL_set_hostflags) set_hostflags;
  decltype(&SSL_set1_host) set1_host;
  decltype(&SSL_connect) connect;
  decltype(&SSL_read) read;
  decltype(&SSL_write) write;
  decltype(&SSL_get_error) get_error;
  decltype(&SSL_has_pending) has_pending;
  decltype(&SSL_shutdown) shutdown;
  decltype(&SSL_get_verify_result) get_verify_result;
  decltype(&SSL_SESSION_free) session_free;
  decltype(&X509_STORE_new) store_new;
  decltype(&X509_STORE_free) store_free;
  decltype(&X509_STORE_set_default_paths) store_set_default_paths;
  decltype(&X509_STORE_load_file) store_load_file;
  decltype(&X509_VERIFY_PARAM_set1_ip_asc) param_set1_ip_asc;
  decltype(&X509_verify_cert_error_string) verify_cert_error_string;
  decltype(&ERR_clear_error) err_clear;
  decltype(&ERR_peek_error) err_peek;
  decltype(&ERR_get_error) err_get;
  decltype(&ERR_error_string_n) err_string_n;

  // SSL_set_tlsext_host_name(ssl, name)
  long SetTlsextHostName(SSL* ssl, const char* name) const {
    return ssl_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(name));
  }
  // SSL_CTX_set_session_cache_mode(ctx, mode)
  long SetSessionCacheMode(SSL_CTX* ctx, long mode) const {
    return ctx_ctrl(ctx, SSL_CTRL_SET_SESS_CACHE_MODE, mode, nullptr);
  }
  // SSL_set_app_data(ssl, data) and SSL_get_app_data(ssl)
  int SetAppData(SSL* ssl, void* data) const { return set_ex_data(ssl, 0, data); }
  void* GetAppData(const SSL* ssl) const { return get_ex_data(ssl, 0); }
};

// OpenSSL, loaded on the first call (safe from any thread). nullptr when the library or one
// of its functions is missing; then *why, when asked for, says so in Japanese.
const SslApi* SslLibrary(const char** why = nullptr);

// The loaded library, for code that runs only once the network layer has started
// (init_winsock succeeded): it is there then, and stays.
const SslApi& Ssl();
