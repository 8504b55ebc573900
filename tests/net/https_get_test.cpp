// The own HTTPS client against the loopback server: exact requests, server name and
// certificate checks, size limits, time-outs, closes, and pages delivered whatever their
// status.
#include "net/https_client.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>

#include "net/net_config.h"
#include "net/page_text.h"
#include "net/trust_store.h"
#include "support/loopback_net.h"

namespace {

using loopback::Cert;
using loopback::Options;
using loopback::Reply;

class HttpsGetTest : public LoopbackNetTest {};

// One fetch outside a download run. The test checks the exact request bytes, the server name sent
// in the handshake and the body left in HttpBuf.
TEST_F(HttpsGetTest, SendsTheExactRequestAndServerName) {
  StartServer().Route("/quote/7203.T?x=1", FixtureReply("net/quote_page.html"));
  // HttpsGet leaves only the body in HttpBuf, NUL-terminated, as the string comparison below
  // relies on.
  const int n = HttpsGet("https://portal.test/quote/7203.T?x=1");
  const std::string body = ReadFixture("net/quote_page.html");
  ASSERT_GT(n, static_cast<int>(body.size()));  // the count includes the header
  EXPECT_EQ(HttpBufLen, static_cast<int>(body.size()));
  EXPECT_EQ(std::string(HttpBuf), body);
  ASSERT_EQ(server->requests().size(), 1u);
  // Exactly four lines and nothing else: no cookie and no Accept. The query string goes into the
  // request line unchanged.
  EXPECT_EQ(server->requests()[0].bytes,
            "GET /quote/7203.T?x=1 HTTP/1.1\r\n"
            "Host: portal.test\r\n"
            "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:95.0) Gecko/20100101 Firefox/95.0\r\n"
            "Connection: keep-alive\r\n"
            "\r\n");
  // The name sent in the handshake is the URL's host.
  EXPECT_EQ(server->requests()[0].server_name, "portal.test");
  // The path appears in the log between commas.
  EXPECT_TRUE(PrtHas(",/quote/7203.T?x=1,"));
  EXPECT_EQ(HttpsOpenConnections(), 0);  // outside a download run nothing stays open
}

// Each case makes the handshake fail. The reason is logged after the verify text.
TEST_F(HttpsGetTest, RefusesCertificatesItCannotVerify) {
  struct Case {
    Cert cert;
    bool use_test_ca;
    const char* url;
    const char* reason;
  } cases[] = {
      {Cert::Untrusted, true, "https://portal.test/", "unable to get local issuer certificate"},
      {Cert::WrongHost, true, "https://portal.test/", "hostname mismatch"},
      {Cert::Trusted, false, "https://portal.test/", "unable to get local issuer certificate"},
      {Cert::Trusted, true, "https://other.test/", "hostname mismatch"},
  };
  for (const Case& c : cases) {
    // SetUp runs again for every case, so each one starts over from the fixture's own setup.
    SetUp();
    if (!c.use_test_ca) CurrentNetConfig().ca_file.clear();  // the system store knows no test CA
    Options options;
    options.cert = c.cert;
    StartServer(options).Route("/", PageReply("<p>price</p>"));
    // In these tests, connect and handshake failures return -1, while cut, oversized, timed-out
    // and refused-URL fetches return 0.
    EXPECT_EQ(HttpsGet(c.url), -1) << c.reason;
    EXPECT_TRUE(PrtHas(std::string("certificate verify failed: ") + c.reason)) << PrtHistory();
    EXPECT_TRUE(server->requests().empty()) << c.reason;  // nothing was sent
    // A handshake was still started once, carrying the URL's host as its server name.
    ASSERT_EQ(server->server_names().size(), 1u);
    EXPECT_EQ(server->server_names()[0], std::string(c.url).substr(8, std::string(c.url).find('/', 8) - 8));
    // A refused fetch leaves HttpBuf empty.
    EXPECT_EQ(HttpBuf[0], '\0');
  }
}

// The client offers only its own cipher list. A TLS 1.2 server that insists on a suite outside
// that list fails the handshake; one whose suite is on the list succeeds.
TEST_F(HttpsGetTest, KeepsItsCipherList) {
  Options foreign;
  foreign.tls12_only = true;
  foreign.tls12_cipher = "ECDHE-ECDSA-AES128-GCM-SHA256";
  StartServer(foreign).Route("/", PageReply("x"));
  EXPECT_EQ(HttpsGet("https://portal.test/"), -1);
  // The logged value is -1 here, and 0 when the server stalls the handshake.
  EXPECT_TRUE(PrtHas("SSL_connect():error = -1"));

  // The same TLS 1.2-only server; only the suite changes.
  Options listed = foreign;
  listed.tls12_cipher = "ECDHE-ECDSA-AES256-GCM-SHA384";
  StartServer(listed).Route("/", PageReply("tls12"));
  EXPECT_GT(HttpsGet("https://portal.test/"), 0);
  EXPECT_STREQ(HttpBuf, "tls12");
}

// The limit covers header plus body. total_size sets the size of the whole response: 4194302 bytes
// are accepted and 4194303 are refused.
TEST_F(HttpsGetTest, SizeLimitCountsTheWholeResponse) {
  StartServer();
  Reply fits = PageReply("<p>");
  fits.total_size = 4194302;
  Reply over = fits;
  over.total_size = 4194303;
  server->Route("/fits", fits);
  server->Route("/over", over);

  const int n = HttpsGet("https://portal.test/fits");
  // The return value equals the size of the whole response, header included.
  EXPECT_EQ(n, 4194302);
  // HttpBufLen is the body length: the built response's size, less everything up to and including
  // the four bytes of the blank line.
  EXPECT_EQ(HttpBufLen, static_cast<int>(loopback::BuildResponse(fits, false).size() -
                                         loopback::BuildResponse(fits, false).find("\r\n\r\n") - 4));
  // The body in HttpBuf is followed by a NUL.
  EXPECT_EQ(HttpBuf[HttpBufLen], '\0');
  // The padding that fills the reply up to total_size follows "<p>" as "x" characters.
  EXPECT_EQ(std::strncmp(HttpBuf, "<p>xxx", 6), 0);

  // Over the limit, the fetch returns 0 and the log shows the connection being reset with
  // SSL_clear.
  EXPECT_EQ(HttpsGet("https://portal.test/over"), 0);
  EXPECT_TRUE(PrtHas("HTTP_BUF_SIZE over"));
  EXPECT_TRUE(PrtHas("do SSL_clear()"));
  EXPECT_EQ(HttpBuf[0], '\0');  // nothing half-received is left
}

// A page counts only when all of it came: to its length, to its last chunk, or (without
// either) to the server's clean close. A cut page is a failure, never a short page.
TEST_F(HttpsGetTest, ACutResponseIsAFailure) {
  // The body is long enough that each cut below falls before the end of the response.
  const std::string body = "<p>" + std::string(300, 'x') + "</p>";
  // Builds a reply from the same body, changed by one shaping function per case.
  auto reply = [&](void (*shape)(Reply*)) {
    Reply r = PageReply(body);
    shape(&r);
    return r;
  };
  struct Case {
    const char* what;
    Reply reply;
    bool ok;
  } cases[] = {
      {"by length", reply([](Reply*) {}), true},
      {"by length, no close alert after it", reply([](Reply* r) { r->close_notify = false; }), true},
      {"by length, cut", reply([](Reply* r) { r->cut_after = 150; }), false},
      {"chunked", reply([](Reply* r) { r->chunk_bytes = 64; }), true},
      {"chunked, cut before the last chunk", reply([](Reply* r) {
         r->chunk_bytes = 64;
         // Stops sending 10 bytes before the end of the chunked response, so the terminating last
         // chunk never arrives.
         r->cut_after = static_cast<long>(loopback::BuildResponse(*r, false).size()) - 10;
       }), false},
      {"chunked, cut without a close alert", reply([](Reply* r) {
         r->chunk_bytes = 64;
         r->close_notify = false;
         r->cut_after = 200;
       }), false},
      {"by close", reply([](Reply* r) { r->length_header = false; }), true},
      {"by close, without the close alert", reply([](Reply* r) {
         // No length header and no close alert: a bare connection close cannot be told apart from
         // a cut, so this case must fail.
         r->length_header = false;
         r->close_notify = false;
       }), false},
  };
  StartServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server->Route("/", c.reply);
    // The log is cleared for each case, so the PrtHas checks see only this fetch.
    ClearPrtHistory();
    const int n = HttpsGet("https://portal.test/");
    if (c.ok) {
      EXPECT_GT(n, 0) << PrtHistory();
      EXPECT_EQ(std::string(HttpBuf), body);
    } else {
      // A cut fetch returns 0 and leaves HttpBuf empty with HttpBufLen at 0, never a partial page.
      EXPECT_EQ(n, 0);
      EXPECT_EQ(HttpBuf[0], '\0');
      EXPECT_EQ(HttpBufLen, 0);
      EXPECT_TRUE(PrtHas("do SSL_clear()")) << PrtHistory();
    }
  }
}

// Status codes and redirects are not errors here. The body of a 503, a 302 or the server's own 404
// is delivered as the page.
TEST_F(HttpsGetTest, DeliversStatusAndRedirectPagesAsText) {
  StartServer().Route("/busy", PageReply("<p>ただいまアクセスが集中しています</p>", 503));
  Reply moved = PageReply("<a href=\"https://chart.test/new\">moved</a>", 302);
  moved.headers = {"Location: https://chart.test/new"};
  server->Route("/old", moved);

  EXPECT_GT(HttpsGet("https://portal.test/busy"), 0);
  EXPECT_EQ(std::string(HttpBuf), "<p>ただいまアクセスが集中しています</p>");
  EXPECT_GT(HttpsGet("https://portal.test/old"), 0);  // not followed
  EXPECT_EQ(std::string(HttpBuf), moved.body);
  // Two requests for the two fetches: the 302's Location was never requested.
  EXPECT_EQ(server->requests().size(), 2u);
  // /missing has no route; the loopback server answers with a Not Found page, which is still
  // delivered.
  EXPECT_GT(HttpsGet("https://portal.test/missing"), 0);
  EXPECT_NE(std::string(HttpBuf).find("Not Found"), std::string::npos);
}

// A response with no blank line after its header is kept whole, status line included.
TEST_F(HttpsGetTest, ResponseWithoutHeaderEndIsKeptAsReceived) {
  Reply broken = PageReply("<p>body</p>");
  broken.header_end = false;
  StartServer().Route("/", broken);
  const int n = HttpsGet("https://portal.test/");
  ASSERT_GT(n, 0);
  EXPECT_TRUE(PrtHas("no http header"));
  // With no header found, HttpBufLen equals the returned count and HttpBuf begins with the status
  // line.
  EXPECT_EQ(HttpBufLen, n);
  EXPECT_EQ(std::string(HttpBuf).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

// The time-out limits silence between reads, not the length of the whole fetch.
TEST_F(HttpsGetTest, SilenceEndsTheFetchButATrickleDoesNot) {
  Reply silent = PageReply("<p>half sent, then silence</p>");
  // The server stalls 8 bytes before the end, so the response is still incomplete when the silence
  // begins.
  silent.stall_after = static_cast<long>(loopback::BuildResponse(silent, false).size()) - 8;
  // The stall outlasts the fetch's time-out.
  silent.stall_ms = 20000;
  Reply trickle = PageReply(std::string(400, 't'));
  trickle.trickle_bytes = 40;  // longer in all than the time-out, never silent for long
  trickle.trickle_ms = 150;
  StartServer().Route("/silent", silent);
  server->Route("/trickle", trickle);

  EXPECT_EQ(HttpsGet("https://portal.test/silent"), 0);
  EXPECT_TRUE(PrtHas("timeout send_recive_loop, all="));
  EXPECT_EQ(HttpBuf[0], '\0');  // the data already received is discarded

  EXPECT_GT(HttpsGet("https://portal.test/trickle"), 0);
  EXPECT_EQ(std::string(HttpBuf), trickle.body);
}

// Both failures happen before any request is sent: a stalled handshake, and a port where no one
// listens.
TEST_F(HttpsGetTest, HandshakeAndConnectFailures) {
  Options stall;
  stall.stall_handshake = true;
  StartServer(stall);
  EXPECT_EQ(HttpsGet("https://portal.test/"), -1);
  EXPECT_TRUE(PrtHas("SSL_connect():error = 0"));

  const int closed_port = server->port();
  server.reset();  // nobody listens there now
  // Points the test hosts at the now-closed port, so the connect itself fails.
  MapTestHostsTo(closed_port);
  ClearPrtHistory();
  EXPECT_EQ(HttpsGet("https://portal.test/"), -1);
  EXPECT_TRUE(PrtHas("client_socket_with_timeout():error"));
}

// 1278 characters is the longest URL accepted. One more is refused before any connection is made.
TEST_F(HttpsGetTest, UrlLengthLimit) {
  StartServer();
  const std::string head = "https://portal.test/";
  // head is 20 characters, and path is "/" followed by 1258 "p". head plus path without its slash
  // is exactly 1278 characters.
  const std::string path = "/" + std::string(1278 - head.size(), 'p');
  server->Route(path, PageReply("long"));
  EXPECT_GT(HttpsGet((head + path.substr(1)).c_str()), 0);
  EXPECT_STREQ(HttpBuf, "long");
  EXPECT_EQ(HttpsGet((head + path.substr(1) + "p").c_str()), 0);
  EXPECT_TRUE(PrtHas("url is too long"));
  EXPECT_EQ(server->connections(), 1);  // the refused URL made no connection
}

// Later fetches, to the same host or to another, do not load the trust store again. The count
// after the first fetch is the baseline.
TEST_F(HttpsGetTest, LoadsTheTrustStoreOncePerRun) {
  StartServer().Route("/", PageReply("a"));
  ASSERT_GT(HttpsGet("https://portal.test/"), 0);
  const int loads = TrustStoreLoads();
  ASSERT_GT(HttpsGet("https://portal.test/"), 0);
  ASSERT_GT(HttpsGet("https://chart.test/"), 0);
  EXPECT_EQ(TrustStoreLoads(), loads);
}

// Starting the network layer sets SIGPIPE to be ignored. A write to a closed socket then returns
// an error instead of ending the process.
TEST(NetStart, IgnoresSigpipe) {
  ASSERT_TRUE(init_winsock());
  struct sigaction now {};
  // A null new action only reads the current one.
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

}  // namespace
