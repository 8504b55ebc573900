#include "net/https_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/fetch_watch.h"
#include "net/http_response.h"
#include "net/net_config.h"
#include "net/openssl_library.h"
#include "net/page_text.h"
#include "net/trust_store.h"
#include "platform/diagnostics.h"
#include "platform/web_url.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

int g_connect_steps_logged = 0;  // "SSL_connect() loop" lines of this run
constexpr int kReadMax = 1048575;  // most bytes one read takes

// The end of the whole request in progress (HttpsGet sets it) and the last time the run
// watching the fetch was asked.
SteadyClock::time_point g_request_deadline = SteadyClock::time_point::max();
SteadyClock::time_point g_last_watch;

// Waits until fd is ready for events: 1 ready, 0 time-out, -1 error. The wait ends at the
// idle time-out, at the request's deadline, or when the run watching the fetch asks to stop
// (asked every FETCH_POLL_MS, however steadily data comes). A wait interrupted by a signal
// goes on with the time left; nothing else is retried.
int WaitSocket(int fd, short events, int timeout_ms) {
  const auto idle_end = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  const auto end = std::min(idle_end, g_request_deadline);
  for (;;) {
    const auto now = SteadyClock::now();
    if (now >= end) {
      if (end < idle_end) PRT("request deadline: %d ms\n", CurrentNetConfig().deadline_ms);
      return 0;
    }
    if (now - g_last_watch >= std::chrono::milliseconds(FETCH_POLL_MS)) {
      g_last_watch = now;
      if (FetchStopRequested()) {
        PRT("fetch stopped by the user\n");
        return 0;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, static_cast<int>(std::min<long long>(left, FETCH_POLL_MS)));
    if (r > 0) return 1;  // an error or hang-up shows in the next read or write
    if (r < 0 && errno != EINTR) return -1;
  }
}

bool SetNonBlocking(int fd, bool on) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  return fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

std::string OpenSslErrorText() {
  const SslApi& api = Ssl();
  char text[256];
  api.err_string_n(api.err_peek(), text, sizeof text);
  return text;
}

// The TLS handshake on the connected socket: 1 done, 0 a wait timed out, -1 an error. The
// socket stays non-blocking, so no later read can block past the idle time-out.
int ssl_connect_with_timeout(SSL* ssl, int fd, int timeout_ms) {
  const SslApi& api = Ssl();
  SetNonBlocking(fd, true);
  for (;;) {
    api.err_clear();
    const int r = api.connect(ssl);
    if (g_connect_steps_logged < 10) {
      ++g_connect_steps_logged;
      PRT("SSL_connect() loop. test=%d\n", r);
    }
    if (r == 1) return 1;
    const int err = api.get_error(ssl, r);
    short events = err == SSL_ERROR_WANT_READ ? POLLIN : err == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
    if (events == 0) return -1;
    const int w = WaitSocket(fd, events, timeout_ms);
    if (w <= 0) return w;
  }
}

// Says why a handshake failed, when the library knows.
void ReportHandshakeFailure(SSL* ssl, const std::string& host) {
  const SslApi& api = Ssl();
  const long verify = api.get_verify_result(ssl);
  if (verify != X509_V_OK)
    PRT("certificate verify failed: %s (%s)\n", api.verify_cert_error_string(verify), host.c_str());
  else if (api.err_peek() != 0)
    PRT("TLS handshake failed: %s (%s)\n", OpenSslErrorText().c_str(), host.c_str());
}

int SslWrite(SSL* ssl, int fd, const char* data, int len, int timeout_ms) {
  const SslApi& api = Ssl();
  for (;;) {
    api.err_clear();
    const int r = api.write(ssl, data, len);
    if (r > 0) return r;
    const int err = api.get_error(ssl, r);
    short events = err == SSL_ERROR_WANT_READ ? POLLIN : err == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
    if (events == 0 || WaitSocket(fd, events, timeout_ms) <= 0) return r < 0 ? r : -1;
  }
}

// One host's connection and TLS session while a download run keeps them. The key is the
// name the certificate is checked against with the address and port connected to, so a
// session is only ever resumed with the server it was verified for.
struct HostLink {
  std::string key;
  SSL_SESSION* session = nullptr;  // the latest session the server offered, for reconnects
  SSL* ssl = nullptr;              // the open connection, nullptr when there is none
  int fd = -1;
  SteadyClock::time_point last_used;  // the end of the connection's last answer
};

// What the open runs keep: the TLS context of the run and a link per host.
struct KeptLinks {
  int runs = 0;
  SSL_CTX* ctx = nullptr;
  X509_STORE* store = nullptr;  // the trust store ctx verifies with
  std::vector<std::unique_ptr<HostLink>> links;
};
KeptLinks g_kept;

// Closes the link's connection; clean sends the close alert first (a connection in good
// order, whose session stays resumable), otherwise it is just dropped.
void CloseLink(HostLink* link, bool clean) {
  if (!link->ssl) return;
  const SslApi& api = Ssl();
  if (clean) api.shutdown(link->ssl);
  api.ssl_free(link->ssl);
  close(link->fd);
  link->ssl = nullptr;
  link->fd = -1;
}

void ForgetSession(HostLink* link) {
  if (link->session) Ssl().session_free(link->session);
  link->session = nullptr;
}

// Every connection closed, every session forgotten, the context freed.
void DropKeptLinks() {
  for (auto& link : g_kept.links) {
    CloseLink(link.get(), true);
    ForgetSession(link.get());
  }
  g_kept.links.clear();
  if (g_kept.ctx) Ssl().ctx_free(g_kept.ctx);
  g_kept.ctx = nullptr;
  g_kept.store = nullptr;
}

// The library hands over each session ticket of a verified connection: the newest is kept
// for the next connection to the same host.
int OnNewSession(SSL* ssl, SSL_SESSION* session) {
  auto* link = static_cast<HostLink*>(Ssl().GetAppData(ssl));
  if (!link) return 0;
  ForgetSession(link);
  link->session = session;
  return 1;  // the reference is ours now
}

// The context of the run, made on the first request. A change of the trusted certificates
// starts afresh, so nothing verified under the old ones is resumed.
SSL_CTX* RunContext() {
  X509_STORE* store = SharedTrustStore();
  if (g_kept.ctx && g_kept.store == store) return g_kept.ctx;
  DropKeptLinks();
  const SslApi& api = Ssl();
  SSL_CTX* ctx = api.ctx_new(api.tls_client_method());
  if (!ctx) return nullptr;
  UseSharedTrustStore(ctx);
  api.SetSessionCacheMode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  api.ctx_sess_set_new_cb(ctx, OnNewSession);
  g_kept.ctx = ctx;
  g_kept.store = store;
  return ctx;
}

HostLink* LinkFor(const std::string& key) {
  for (auto& link : g_kept.links)
    if (link->key == key) return link.get();
  g_kept.links.push_back(std::make_unique<HostLink>());
  g_kept.links.back()->key = key;
  return g_kept.links.back().get();
}

// A kept connection may carry the next request only while nothing is waiting on it (a
// server that closed it has sent its close or reset, and a server never speaks unasked) and
// it has not been idle for too long.
bool IdleLinkUsable(const HostLink* link) {
  if (SteadyClock::now() - link->last_used > std::chrono::milliseconds(CurrentNetConfig().kept_idle_ms)) return false;
  if (Ssl().has_pending(link->ssl)) return false;
  pollfd p{link->fd, POLLIN, 0};
  return poll(&p, 1, 0) == 0;
}

// Connects link to address:service and runs the handshake, resuming the host's session when
// there is one. false (with the diagnostic lines) when that fails.
bool OpenLink(HostLink* link, SSL_CTX* ctx, const std::string& name, const std::string& address,
              const std::string& service, int timeout_ms) {
  const int fd = client_socket_with_timeout(address.c_str(), service.c_str(), timeout_ms);
  if (fd < 0) {
    PRT("client_socket_with_timeout():error\n");
    return false;
  }
  const SslApi& api = Ssl();
  SSL* ssl = api.ssl_new(ctx);
  auto fail = [&](const char* text) {
    if (text) PRT("%s", text);
    if (ssl) api.ssl_free(ssl);
    close(fd);
    return false;
  };
  if (!ssl) return fail("SSL_new():error\n");
  if (api.set_cipher_list(ssl, HTTPS_CIPHER_LIST) != 1) return fail("SSL_set_cipher_list failed\n");
  if (!SetVerifiedHost(ssl, name) || api.set_fd(ssl, fd) != 1) return fail("SSL_set1_host():error\n");
  api.SetAppData(ssl, link);
  if (link->session) api.set_session(ssl, link->session);
  const int connected = ssl_connect_with_timeout(ssl, fd, timeout_ms);
  if (connected <= 0) {
    PRT("SSL_connect():error = %d\n", connected);
    ReportHandshakeFailure(ssl, name);
    ForgetSession(link);
    return fail(nullptr);
  }
  link->ssl = ssl;
  link->fd = fd;
  return true;
}

enum Received { RECEIVE_FAILED = 0, RECEIVE_STALE = -2 };

int FailReceive(HostLink* link) {
  PRT("do SSL_clear()\n");
  CloseLink(link, false);
  HttpBuf[0] = '\0';  // what was received is discarded
  return RECEIVE_FAILED;
}

// Receives one response into HttpBuf: its header and plain body, read exactly to the end
// its framing gives (or to a clean close of the connection). Returns the bytes in HttpBuf,
// RECEIVE_FAILED, or RECEIVE_STALE when stale_ok and the connection broke before the first
// byte of an answer (a kept connection the server had given up). A connection still in good
// order afterwards stays open when the server allows it and keep is set.
int ReceiveResponse(HostLink* link, int timeout_ms, bool stale_ok, bool keep) {
  const SslApi& api = Ssl();
  HttpResponseReader r;
  HttpResponseBegin(&r, HttpBuf, HTTP_BUF_SIZE - 2);
  int reads = 0, want_reads = 0;
  for (;;) {
    const int room = std::min(HttpResponseRoom(r), kReadMax);
    if (room <= 0) {
      PRT("HTTP_BUF_SIZE over\n");
      return FailReceive(link);
    }
    api.err_clear();
    const int n = api.read(link->ssl, HttpBuf + r.stored, room);
    ++reads;
    const int err = api.get_error(link->ssl, n);
    if (err == SSL_ERROR_NONE) {
      switch (HttpResponseFeed(&r, n)) {
        case HTTP_FEED_MORE: continue;
        case HTTP_FEED_FULL:
          PRT("HTTP_BUF_SIZE over\n");
          return FailReceive(link);
        case HTTP_FEED_BAD:
          PRT("bad response: %s, all=%lld\n", r.error, r.received);
          return FailReceive(link);
        case HTTP_FEED_DONE:
          break;
      }
      if (r.extra > 0) PRT("bytes after the response: %d\n", r.extra);
      if (!keep || !r.keep_alive || r.extra > 0 || api.has_pending(link->ssl)) CloseLink(link, true);
      link->last_used = SteadyClock::now();
      return r.stored;
    }
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      if (err == SSL_ERROR_WANT_READ) ++want_reads;
      const int w = WaitSocket(link->fd, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, timeout_ms);
      if (w == 0) {
        PRT("timeout send_recive_loop, all=%lld,(%d/%d)\n", r.received, want_reads, reads);
        return FailReceive(link);
      }
      if (w < 0) {
        PRT("select error\n");
        return FailReceive(link);
      }
      continue;
    }
    if (r.received == 0 && stale_ok) {
      CloseLink(link, err == SSL_ERROR_ZERO_RETURN);
      return RECEIVE_STALE;
    }
    if (err == SSL_ERROR_ZERO_RETURN) {
      if (HttpResponseClose(&r) == HTTP_FEED_DONE && r.stored > 0) {
        PRT("recv:EOF. all=%lld,(%d/%d)\n", r.received, want_reads, reads);
        CloseLink(link, true);
        return r.stored;
      }
      PRT("recv:EOF before the end: %s, all=%lld\n", r.stored > 0 ? r.error : "no response", r.received);
      return FailReceive(link);
    }
    PRT("sslErr=%d\n", err);
    return FailReceive(link);
  }
}

// Sends the request over the host's kept connection, or a new one, and receives the answer.
// A kept connection that turns out closed before any byte of an answer came is replaced
// once by a new one; after the first byte of an answer nothing is sent again. Returns the
// bytes received, 0 when the transfer failed, -1 when no connection could be set up.
int Exchange(HostLink* link, SSL_CTX* ctx, const std::string& name, const std::string& address,
             const std::string& service, const char* request, int len, int timeout_ms) {
  for (int attempt = 0;; ++attempt) {
    if (link->ssl && !IdleLinkUsable(link)) CloseLink(link, true);
    const bool kept = link->ssl != nullptr;
    if (!kept && !OpenLink(link, ctx, name, address, service, timeout_ms)) return -1;
    const bool may_retry = kept && attempt == 0;
    if (SslWrite(link->ssl, link->fd, request, len, timeout_ms) <= 0) {
      const unsigned long e = Ssl().err_get();
      CloseLink(link, false);
      if (may_retry) {
        PRT("kept connection closed by the server: reconnecting\n");
        continue;
      }
      char text[256];
      Ssl().err_string_n(e, text, sizeof text);
      PRT("SSL_write error err=%lu %s\n", e, text);
      return -1;
    }
    const int result = ReceiveResponse(link, timeout_ms, may_retry, g_kept.runs > 0);
    if (result != RECEIVE_STALE) return result;
    PRT("kept connection closed by the server: reconnecting\n");
  }
}

// The host name without a port ("port 443, whatever the URL says").
std::string ConnectName(const char* host) {
  if (host[0] == '[') {
    const char* end = std::strchr(host, ']');
    return end ? std::string(host + 1, end) : std::string(host);
  }
  const char* colon = std::strchr(host, ':');
  return colon ? std::string(host, colon) : std::string(host);
}

}  // namespace

bool init_winsock() {
  static int state = 0;  // 1 started, -1 failed
  if (state != 0) return state > 0;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  const char* why = "";
  const SslApi* api = SslLibrary(&why);
  if (!api) PRT("%s\n", why);
  const bool ok =
      api && api->init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) == 1;
  if (!ok) PRT("fail init_winsock()\n");
  state = ok ? 1 : -1;
  return ok;
}

bool SplitHttpsUrl(const char* url, char* host, size_t host_size, char* path, size_t path_size) {
  const size_t len = std::strlen(url);
  if (len > HTTPS_URL_MAX) {
    PRT("url is too long\n");
    return false;
  }
  if (std::strncmp(url, "https://", 8) != 0) {
    PRT("not https\n");
    return false;
  }
  const char* h = url + 8;
  const char* slash = std::strchr(h, '/');
  if (!slash) {
    PRT("no /\n");
    return false;
  }
  if (slash == h) {
    PRT("no host\n");
    return false;
  }
  if (UrlHasBlankOrControl(url)) {
    PRT("bad character in url\n");
    return false;
  }
  const size_t host_len = static_cast<size_t>(slash - h);
  const size_t path_len = len - 8 - host_len;
  if (host_len >= host_size || path_len >= path_size) return false;
  std::memcpy(host, h, host_len);
  host[host_len] = '\0';
  std::memcpy(path, slash, path_len + 1);
  return true;
}

int BuildHttpsRequest(const char* host, const char* path, char* out, size_t size) {
  const int n = std::snprintf(out, size, "GET %s HTTP/1.1\r\nHost: %s\r\nUser-Agent: %s\r\nConnection: keep-alive\r\n\r\n",
                              path, host, HTTPS_USER_AGENT);
  return n < 0 || static_cast<size_t>(n) >= size ? 0 : n;
}

int client_socket_with_timeout(const char* host, const char* service, int timeout_ms) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  int e = getaddrinfo(host, service, &hints, &res);
  if (e != 0) {
    PRT("getaddrinfo():%s\n", gai_strerror(e));
    return -1;
  }
  auto fail = [&](int fd) {
    if (fd >= 0) close(fd);
    freeaddrinfo(res);
    return -1;
  };
  char nhost[NI_MAXHOST], nserv[NI_MAXSERV];
  e = getnameinfo(res->ai_addr, res->ai_addrlen, nhost, sizeof nhost, nserv, sizeof nserv,
                  NI_NUMERICHOST | NI_NUMERICSERV);
  if (e != 0) {
    PRT("getnameinfo():%s\n", gai_strerror(e));
    return fail(-1);
  }
  const int fd = socket(res->ai_family, res->ai_socktype | SOCK_CLOEXEC, res->ai_protocol);
  if (fd < 0) {
    PRT("socket err\n");
    return fail(-1);
  }
  if (!SetNonBlocking(fd, true)) PRT("ioctlsocket err=%d\n", errno);
  if (connect(fd, res->ai_addr, res->ai_addrlen) != 0 && errno != EINPROGRESS && errno != EINTR) {
    PRT("connect err=%d\n", errno);
    return fail(fd);
  }
  const int w = WaitSocket(fd, POLLOUT | POLLIN, timeout_ms);
  if (w < 0) {
    PRT("select err\n");
    return fail(fd);
  }
  if (w == 0) {
    PRT("select:timeout\n");
    return fail(fd);
  }
  int so_error = 0;
  socklen_t so_len = sizeof so_error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &so_len) != 0) {
    PRT("getsockopt e=%d\n", errno);
    return fail(fd);
  }
  if (so_error != 0) {
    PRT("getsockopt:%d:%s\n", so_error, std::strerror(so_error));
    return fail(fd);
  }
  SetNonBlocking(fd, false);
  // A request goes out whole at once, without waiting for the acknowledgement of the
  // handshake's last message.
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  freeaddrinfo(res);
  return fd;
}

int StatusOfResponse(int len) {
  // "HTTP/1.x NNN ..."
  if (len < 12 || std::memcmp(HttpBuf, "HTTP/", 5) != 0) return 0;
  const char* sp = static_cast<const char*>(std::memchr(HttpBuf, ' ', static_cast<size_t>(len < 16 ? len : 16)));
  if (!sp || sp + 4 > HttpBuf + len) return 0;
  int status = 0;
  for (int i = 1; i <= 3; ++i) {
    if (sp[i] < '0' || sp[i] > '9') return 0;
    status = status * 10 + (sp[i] - '0');
  }
  return status;
}

int SkipHttpHeader(int len) {
  const void* end = memmem(HttpBuf, static_cast<size_t>(len), "\r\n\r\n", 4);
  if (!end) {
    PRT("no http header\n");
    return len;
  }
  const int skip = static_cast<int>(static_cast<const char*>(end) - HttpBuf) + 4;
  const int body = len - skip;
  std::memmove(HttpBuf, HttpBuf + skip, static_cast<size_t>(body));
  HttpBuf[body] = '\0';
  return body;
}

int HttpsGet(const char* url) {
  HttpBuf[0] = '\0';
  HttpBufLen = 0;
  HttpStatus = 0;
  char host[HTTPS_URL_MAX + 1], path[HTTPS_URL_MAX + 1];
  if (!SplitHttpsUrl(url, host, sizeof host, path, sizeof path)) return 0;
  char request[2 * HTTPS_URL_MAX + 256];
  const int request_len = BuildHttpsRequest(host, path, request, sizeof request);
  const char* why = "";
  const SslApi* api = SslLibrary(&why);
  if (!api || api->init_ssl(0, nullptr) != 1) {
    if (!api) PRT("%s\n", why);
    PRT("SSL_library_init():error\n");
    return -1;
  }
  init_winsock();
  SSL_CTX* ctx = RunContext();
  if (!ctx) {
    PRT("client_ctx():error\n");
    return -1;
  }
  const NetConfig& config = CurrentNetConfig();
  g_last_watch = SteadyClock::now();
  g_request_deadline = g_last_watch + std::chrono::milliseconds(config.deadline_ms);
  const std::string name = ConnectName(host);
  const ConnectTo* mapped = FindConnectTo(config, name);
  const std::string address = mapped ? mapped->address : name;
  const std::string service = mapped ? std::to_string(mapped->port) : "443";
  HostLink* link = LinkFor(name + '\n' + address + '\n' + service);
  const int result = Exchange(link, ctx, name, address, service, request, request_len, config.timeout_ms);
  PRT("%6d,%s,", result, path);
  if (g_kept.runs == 0) DropKeptLinks();  // outside a run nothing is kept
  if (result > 0) {
    HttpStatus = StatusOfResponse(result);
    HttpBufLen = SkipHttpHeader(result);
  }
  return result;
}

void HttpsKeepAliveBegin() { ++g_kept.runs; }

void HttpsKeepAliveEnd() {
  if (g_kept.runs > 0 && --g_kept.runs == 0) DropKeptLinks();
}

int HttpsOpenConnections() {
  int n = 0;
  for (const auto& link : g_kept.links)
    if (link->ssl) ++n;
  return n;
}
