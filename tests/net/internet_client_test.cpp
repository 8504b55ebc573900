// The internet-library path against the loopback server: requests, connection reuse,
// certificate checks, redirects, the proxy, the buffer limit, the idle time-out and a library
// that cannot be loaded.
#include "net/internet_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/curl_library.h"
#include "net/net_config.h"
#include "net/page_fetch.h"
#include "net/page_text.h"
#include "support/loopback_net.h"

namespace {

using loopback::Cert;
using loopback::Options;
using loopback::Reply;

// Every fetch here goes through the internet library ("WinInet" = 1).
class InternetClientTest : public LoopbackNetTest {
 protected:
  // The base setup runs first, then the library path is switched on. Tests that call SetUp again
  // for each case keep that setting.
  void SetUp() override {
    LoopbackNetTest::SetUp();
    CurrentNetConfig().wininet = 1;
  }
};

// The exact request the library path sends: its own user agent, an Accept line and no Connection
// line.
const char kRequest[] =
    "GET /quote/7203.T HTTP/1.1\r\n"
    "Host: portal.test\r\n"
    "User-Agent: Mozilla/5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko\r\n"
    "Accept: */*\r\n"
    "\r\n";

// Two fetches on one opened session share a single connection.
TEST_F(InternetClientTest, RequestsAndReusesTheConnection) {
  StartServer().Route("/quote/7203.T", FixtureReply("net/quote_page.html"));
  // A session must be opened first; a later test shows that a fetch without one fails.
  OpenSession();
  ASSERT_EQ(GetHttpFile("https://portal.test/quote/7203.T"), 1);
  EXPECT_EQ(std::string(HttpBuf), ReadFixture("net/quote_page.html"));
  ASSERT_EQ(GetHttpFile("https://portal.test/quote/7203.T"), 1);
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].bytes, kRequest);  // no cookie, no other header
  EXPECT_EQ(requests[1].bytes, kRequest);
  EXPECT_EQ(requests[0].server_name, "portal.test");
  EXPECT_EQ(requests[1].connection, requests[0].connection);  // one handle, one connection
  EXPECT_EQ(server->connections(), 1);
}

// The library path reports the same verify failures. A host mismatch is recognised by the host
// name in the log rather than by fixed text.
TEST_F(InternetClientTest, RefusesCertificatesItCannotVerify) {
  struct Case {
    Cert cert;
    bool use_test_ca;
    const char* url;
    const char* reason;
  } cases[] = {
      {Cert::Untrusted, true, "https://portal.test/", "unable to get local issuer certificate"},
      {Cert::Trusted, false, "https://portal.test/", "unable to get local issuer certificate"},
      {Cert::WrongHost, true, "https://portal.test/", "portal.test"},
      {Cert::Trusted, true, "https://other.test/", "other.test"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (!c.use_test_ca) CurrentNetConfig().ca_file.clear();  // the system store knows no test CA
    // A refusal ends the handshake at once; loading the system store on a busy machine can take
    // longer than the short idle time-out the other cases use.
    CurrentNetConfig().timeout_ms = 20000;
    Options options;
    options.cert = c.cert;
    StartServer(options).Route("/", PageReply("<p>price</p>"));
    OpenSession();
    // A refused certificate makes GetHttpFile return 0 and log the URL, and no request is sent.
    EXPECT_EQ(GetHttpFile(c.url), 0) << c.reason;
    EXPECT_TRUE(PrtHas(std::string("Fail InternetOpenUrl(), ") + c.url)) << PrtHistory();
    EXPECT_TRUE(PrtHas("certificate verify failed: ")) << PrtHistory();
    EXPECT_TRUE(PrtHas(c.reason)) << PrtHistory();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(HttpBuf[0], '\0');
  }
}

// A 404 body is delivered and turned into page text, just like a 200.
TEST_F(InternetClientTest, DeliversStatusPagesAsText) {
  StartServer().Route("/gone", FixtureReply("net/error_page.html", 404));
  OpenSession();
  ASSERT_EQ(GetHttpFile("https://portal.test/gone"), 1);
  EXPECT_EQ(std::string(HttpBuf), ReadFixture("net/error_page.html"));
  EXPECT_NE(std::string(PageText).find("\xe7\x8f\xbe\xe5\x9c\xa8"), std::string::npos);  // "現在" in UTF-8
}

// Redirects to https targets are followed, with the new host in both Host and the handshake. A
// redirect to plain http fails.
TEST_F(InternetClientTest, FollowsRedirectsToHttpsOnly) {
  StartServer();
  Reply to_https = PageReply("", 302);
  to_https.headers = {"Location: https://chart.test/target"};
  Reply to_http = PageReply("", 302);
  to_http.headers = {"Location: http://chart.test/target"};
  server->Route("/moved", to_https);
  server->Route("/downgrade", to_http);
  server->Route("/target", PageReply("<p>arrived</p>"));
  OpenSession();

  ASSERT_EQ(GetHttpFile("https://portal.test/moved"), 1);
  EXPECT_STREQ(HttpBuf, "<p>arrived</p>");
  auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  // The second request goes to the redirect's host.
  EXPECT_NE(requests[1].bytes.find("\r\nHost: chart.test\r\n"), std::string::npos);
  EXPECT_EQ(requests[1].server_name, "chart.test");

  // The downgrade returns 0. Only its first request reaches the server, which makes three requests
  // in all.
  EXPECT_EQ(GetHttpFile("https://portal.test/downgrade"), 0);
  EXPECT_EQ(server->requests().size(), 3u);  // the plain-http target was never asked
}

// With a proxy set, an https URL uses the library path even though wininet is 0.
TEST_F(InternetClientTest, GoesThroughTheProxy) {
  StartServer().Route("/quote/7203.T", PageReply("<td>via proxy</td>"));
  CurrentNetConfig().wininet = 0;
  CurrentNetConfig().proxy_use = 1;
  CurrentNetConfig().proxy_host = "127.0.0.1";
  // StartProxy returns the port the proxy listens on.
  CurrentNetConfig().proxy_port = server->StartProxy();
  CurrentNetConfig().connect_to.clear();  // the proxy reaches the host itself
  OpenSession();
  // Opening the session logs the proxy's address and port.
  EXPECT_TRUE(PrtHas("Proxy--->:127.0.0.1:" + std::to_string(CurrentNetConfig().proxy_port)));

  ASSERT_EQ(GetHttpFile("https://portal.test/quote/7203.T"), 1);  // an https URL, still not the own client
  // The page text of "<td>via proxy</td>" is " via proxy", with a leading blank.
  EXPECT_STREQ(PageText, " via proxy");
  const auto connects = server->proxy_requests();
  ASSERT_EQ(connects.size(), 1u);
  // The proxy sees one CONNECT to port 443. The request inside the tunnel is the same as without a
  // proxy.
  EXPECT_EQ(connects[0].rfind("CONNECT portal.test:443 HTTP/1.1\r\n", 0), 0u);
  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests()[0].bytes, kRequest);
  EXPECT_EQ(server->requests()[0].server_name, "portal.test");
}

// The library path keeps at most HTTP_BUF_SIZE - 1 body bytes and drops the rest with a log line,
// still returning 1.
TEST_F(InternetClientTest, CutsAResponseThatFillsTheBuffer) {
  StartServer();
  Reply fits = PageReply("<p>");
  // "<p>" padded with "x" up to HTTP_BUF_SIZE - 1 bytes, which fills the buffer and leaves room
  // for the NUL.
  fits.body.resize(HTTP_BUF_SIZE - 1, 'x');
  Reply over = fits;
  // Two bytes more than fit, so the kept body ends in "x" and "yz" is dropped.
  over.body += "yz";
  server->Route("/fits", fits);
  server->Route("/over", over);
  OpenSession();

  ASSERT_EQ(GetHttpFile("https://portal.test/fits"), 1);
  EXPECT_EQ(HttpBufLen, HTTP_BUF_SIZE - 1);
  EXPECT_FALSE(PrtHas("HttpBufのサイズをOver"));

  ASSERT_EQ(GetHttpFile("https://portal.test/over"), 1);
  EXPECT_TRUE(PrtHas("HttpBufのサイズをOver"));
  EXPECT_EQ(HttpBufLen, HTTP_BUF_SIZE - 1);
  // The last byte holds the NUL; the one before it is the last "x".
  EXPECT_EQ(HttpBuf[HTTP_BUF_SIZE - 1], '\0');
  EXPECT_EQ(HttpBuf[HTTP_BUF_SIZE - 2], 'x');
}

// Silence after 300 body bytes outlasts the time-out. The fetch returns 0 and the partial body is
// discarded.
TEST_F(InternetClientTest, SilenceInsideTheBodyEndsTheFetch) {
  Reply stall = PageReply(std::string(1000, 's'));
  stall.stall_after = 300;
  stall.stall_ms = 20000;
  StartServer().Route("/", stall);
  OpenSession();
  EXPECT_EQ(GetHttpFile("https://portal.test/"), 0);
  EXPECT_TRUE(PrtHas("Failed InternetReadFile() AllSize="));
  EXPECT_TRUE(PrtHas("Time Out? LastError=(28)"));
  EXPECT_EQ(HttpBuf[0], '\0');
}

// Without OpenSession there is no handle, so the fetch fails with 0 and no connection is made.
TEST_F(InternetClientTest, NeedsAnOpenHandle) {
  StartServer().Route("/", PageReply("x"));
  EXPECT_EQ(GetHttpFile("https://portal.test/"), 0);
  EXPECT_TRUE(PrtHas("Fail InternetOpenUrl(), https://portal.test/"));
  EXPECT_EQ(server->connections(), 0);
}

// Without the library a fetch through it fails as one that found no network, saying why; the
// own client does not need the library.
TEST_F(InternetClientTest, FailsWithAReasonWithoutTheLibrary) {
  // One file that does not exist, and one that loads but lacks curl_global_init. Each reason names
  // the file.
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"libkivora-missing.so.4", "インターネットのライブラリ(libkivora-missing.so.4)を読み込めません: "},
      {"libc.so.6", "インターネットのライブラリ(libc.so.6)に curl_global_init がありません"},
  };
  // Puts the default library file back when the test body exits.
  struct Restore {
    ~Restore() { UseCurlLibraryFile(nullptr); }
  } restore;
  for (const Case& c : cases) {
    SetUp();
    // Set after SetUp, so it applies to this case's session.
    UseCurlLibraryFile(c.file);
    StartServer().Route("/", PageReply("<p>price</p>"));
    OpenSession();
    EXPECT_EQ(GetHttpFile("https://portal.test/"), 0) << c.file;
    EXPECT_TRUE(PrtHas("Fail InternetOpenUrl(), https://portal.test/")) << PrtHistory();
    EXPECT_TRUE(PrtHas(c.reason)) << PrtHistory();
    EXPECT_EQ(HttpBuf[0], '\0');
    // No connection is made when the library cannot be used.
    EXPECT_EQ(server->connections(), 0);

    // With the library path off, the same URL goes through the own client and succeeds.
    CurrentNetConfig().wininet = 0;
    EXPECT_EQ(GetHttpFile("https://portal.test/"), 1) << c.file;
    EXPECT_STREQ(PageText, " price");
  }
}

// OpenInternet writes the process clock at opening into start, no earlier than a reading taken
// just before.
TEST(InternetClient, OpenInternetRecordsTheStartClock) {
  long start = -1;
  const long before = ProcessClockMs();
  InternetSession* session = OpenInternet(&start);
  ASSERT_NE(session, nullptr);
  EXPECT_GE(start, before);
  // OpenURL returns null for a string that is not a URL.
  EXPECT_EQ(OpenURL(session, "not a url"), nullptr);
  CloseInternet(session);
}

}  // namespace
