// The own HTTPS client within a download run: one connection per host carries the run's
// requests, reconnects resume the TLS session, and a kept connection the server gave up is
// replaced once, never after an answer began; certificates are checked as without a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/https_client.h"
#include "net/internet_client.h"
#include "net/net_config.h"
#include "net/page_fetch.h"
#include "net/page_text.h"
#include "support/loopback_net.h"

namespace {

using loopback::Options;
using loopback::Reply;

class HttpsKeepAliveTest : public LoopbackNetTest {
 protected:
  // The body of url, or "(failed n)".
  static std::string Get(const std::string& url) {
    const int n = HttpsGet(url.c_str());
    return n > 0 ? std::string(HttpBuf, static_cast<size_t>(HttpBufLen)) : "(failed " + std::to_string(n) + ")";
  }
  // The connection each request came on, in order.
  std::vector<int> RequestConnections() const {
    std::vector<int> c;
    for (const loopback::Request& r : server->requests()) c.push_back(r.connection);
    return c;
  }
  void ServePages() {
    server->Route("/a", PageReply("<p>a</p>"));
    Reply chunked = PageReply("<p>" + std::string(5000, 'c') + "</p>");
    chunked.chunk_bytes = 1000;
    server->Route("/chunked", chunked);
    server->Route("/busy", PageReply("<p>busy</p>", 503));
  }
};

TEST_F(HttpsKeepAliveTest, ARunKeepsOneConnectionPerHost) {
  StartServer();
  ServePages();
  OpenSession();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Get("https://portal.test/a"), "<p>a</p>");
    EXPECT_EQ(Get("https://portal.test/chunked"), "<p>" + std::string(5000, 'c') + "</p>");
    EXPECT_EQ(Get("https://chart.test/a"), "<p>a</p>");
    EXPECT_EQ(Get("https://portal.test/busy"), "<p>busy</p>");
    EXPECT_EQ(HttpStatus, 503);
  }
  EXPECT_EQ(server->connections(), 2);
  EXPECT_EQ(server->server_names().size(), 2u);  // one handshake per host
  EXPECT_EQ(RequestConnections(), (std::vector<int>{1, 1, 2, 1, 1, 1, 2, 1}));
  EXPECT_EQ(HttpsOpenConnections(), 2);

  // The end of the run closes them; the next run starts with a full handshake.
  CloseInternet(hInternet);
  hInternet = nullptr;
  EXPECT_EQ(HttpsOpenConnections(), 0);
  OpenSession();
  EXPECT_EQ(Get("https://portal.test/a"), "<p>a</p>");
  EXPECT_EQ(server->connections(), 3);
  EXPECT_EQ(server->resumed_handshakes(), 0);
}

// Connections that end: after every answer ("Connection: close"), a kept one right after
// the answer (as when a server's idle time runs out), or one kept too long unused by the
// client itself. Each request still gets its page, over a new connection that resumes the
// host's TLS session.
TEST_F(HttpsKeepAliveTest, ClosedConnectionsAreReplacedWithTheSessionResumed) {
  enum Closer { SERVER_SAYS_CLOSE, SERVER_CLOSES_WHEN_IDLE, CLIENT_IDLE_LIMIT };
  for (Closer closer : {SERVER_SAYS_CLOSE, SERVER_CLOSES_WHEN_IDLE, CLIENT_IDLE_LIMIT}) {
    SCOPED_TRACE(closer);
    SetUp();
    Options options;
    options.keep_alive = closer != SERVER_SAYS_CLOSE;
    options.close_when_idle = closer == SERVER_CLOSES_WHEN_IDLE;
    if (closer == CLIENT_IDLE_LIMIT) CurrentNetConfig().kept_idle_ms = -1;
    StartServer(options);
    ServePages();
    OpenSession();
    EXPECT_EQ(Get("https://portal.test/a"), "<p>a</p>");
    EXPECT_EQ(Get("https://portal.test/chunked"), "<p>" + std::string(5000, 'c') + "</p>");
    EXPECT_EQ(Get("https://portal.test/a"), "<p>a</p>");
    EXPECT_EQ(server->connections(), 3);
    EXPECT_EQ(server->resumed_handshakes(), 2);
    EXPECT_FALSE(PrtHas("SSL_write error"));
    TearDown();
  }
}

TEST_F(HttpsKeepAliveTest, AKeptConnectionClosedUnderTheRequestIsReplacedOnce) {
  StartServer();
  ServePages();
  Reply dropped_when_kept = PageReply("<p>b</p>");
  dropped_when_kept.drop_when_reused = true;
  server->Route("/b", dropped_when_kept);
  Reply never = PageReply("<p>never</p>");
  never.drop_request = true;
  server->Route("/never", never);
  OpenSession();

  EXPECT_EQ(Get("https://portal.test/a"), "<p>a</p>");
  EXPECT_EQ(Get("https://portal.test/b"), "<p>b</p>");  // dropped on connection 1, answered on 2
  EXPECT_TRUE(PrtHas("kept connection closed by the server: reconnecting"));
  EXPECT_EQ(RequestConnections(), (std::vector<int>{1, 1, 2}));

  // A server that drops the request on a new connection too: one more try, then a failure.
  EXPECT_EQ(Get("https://portal.test/never"), "(failed 0)");
  EXPECT_EQ(Requests("GET /never "), 2);
  EXPECT_EQ(RequestConnections(), (std::vector<int>{1, 1, 2, 2, 3}));

  // On a new connection there is nothing to retry.
  CloseInternet(hInternet);
  hInternet = nullptr;
  OpenSession();
  EXPECT_EQ(Get("https://portal.test/never"), "(failed 0)");
  EXPECT_EQ(Requests("GET /never "), 3);
}

TEST_F(HttpsKeepAliveTest, NothingIsSentAgainOnceAnAnswerBegan) {
  StartServer();
  ServePages();
  for (long cut_after : {5L, 60L}) {  // within the header, within the body
    Reply cut = PageReply("<p>" + std::string(100, 'x') + "</p>");
    cut.cut_after = cut_after;
    cut.close_notify = false;
    server->Route("/cut" + std::to_string(cut_after), cut);
  }
  OpenSession();
  for (const char* path : {"/cut5", "/cut60"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Get("https://portal.test/a"), "<p>a</p>");  // a kept connection for the next
    EXPECT_EQ(Get(std::string("https://portal.test") + path), "(failed 0)");
    EXPECT_EQ(Requests(std::string("GET ") + path + " "), 1);
    EXPECT_EQ(HttpBuf[0], '\0');
  }
  EXPECT_FALSE(PrtHas("reconnecting"));
  EXPECT_EQ(HttpsOpenConnections(), 0);  // a broken connection is not kept
}

// A kept connection or a stored session never stands in for a certificate check: another
// name is checked in full, and trusting other authorities ends what the old trust allowed.
TEST_F(HttpsKeepAliveTest, CertificatesAreCheckedAsWithoutARun) {
  StartServer();
  ServePages();
  OpenSession();
  EXPECT_EQ(Get("https://portal.test/a"), "<p>a</p>");
  ClearPrtHistory();
  EXPECT_EQ(Get("https://other.test/a"), "(failed -1)");  // same server, a name its certificate lacks
  EXPECT_TRUE(PrtHas("certificate verify failed: hostname mismatch")) << PrtHistory();
  EXPECT_EQ(Get("https://portal.test/a"), "<p>a</p>");

  CurrentNetConfig().ca_file.clear();  // the system store, which knows no test authority
  ClearPrtHistory();
  EXPECT_EQ(Get("https://portal.test/a"), "(failed -1)");
  EXPECT_TRUE(PrtHas("certificate verify failed: unable to get local issuer certificate")) << PrtHistory();
  EXPECT_EQ(server->resumed_handshakes(), 0);
}

// The general page fetch inside a run: the same pages as without one.
TEST_F(HttpsKeepAliveTest, PageFetchInARun) {
  StartServer().Route("/quote/7203.T", FixtureReply("net/quote_page.html"));
  OpenSession();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(GetHttpFile("https://portal.test/quote/7203.T"), 1);
    EXPECT_EQ(std::string(PageText), ReadFixture("net/quote_page.txt"));
  }
  EXPECT_EQ(server->connections(), 1);
}

}  // namespace
