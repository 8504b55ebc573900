// The own client's URL checks and request text, the fetch path rule and the network
// configuration: no network here.
#include <gtest/gtest.h>

#include <string>

#include "net/https_client.h"
#include "net/net_config.h"
#include "support/loopback_net.h"

namespace {

// The result of one SplitHttpsUrl call, together with the log text it printed.
struct Split {
  bool ok;
  std::string host, path, prt;
};

Split SplitUrl(const std::string& url) {
  ClearPrtHistory();
  // The buffers are sized for the URL limit plus the terminator. They start empty, so host and
  // path read back as empty strings if the call writes nothing.
  char host[HTTPS_URL_MAX + 1] = "", path[HTTPS_URL_MAX + 1] = "";
  Split s;
  s.ok = SplitHttpsUrl(url.c_str(), host, sizeof host, path, sizeof path);
  s.host = host;
  s.path = path;
  // The history was cleared first, so prt holds only this call's messages.
  s.prt = PrtHistory();
  return s;
}

TEST(HttpsUrl, ChecksAndSplits) {
  struct Case {
    std::string url;
    bool ok;
    const char* host_or_message;
    const char* path;
  } cases[] = {
      {"https://finance.yahoo.co.jp/quote/7203.T", true, "finance.yahoo.co.jp", "/quote/7203.T"},
      {"https://chart.test/v8/finance/chart/7203.T?range=5d&interval=1d&events=split%7Cdiv", true, "chart.test",
       "/v8/finance/chart/7203.T?range=5d&interval=1d&events=split%7Cdiv"},
      {"https://portal.test:8443/x", true, "portal.test:8443", "/x"},
      {"https://portal.test/", true, "portal.test", "/"},
      {"https://portal.test", false, "no /", ""},
      {"https://portal.test?q=1", false, "no /", ""},
      {"http://portal.test/x", false, "not https", ""},
      {"HTTPS://portal.test/x", false, "not https", ""},
      {"https:///x", false, "no host", ""},
      {"https://portal.test/a b", false, "bad character in url", ""},
      {"https://portal.test/a\r\nX-Evil: 1", false, "bad character in url", ""},
  };
  for (const Case& c : cases) {
    const Split s = SplitUrl(c.url);
    EXPECT_EQ(s.ok, c.ok) << c.url;
    if (c.ok) {
      EXPECT_EQ(s.host, c.host_or_message) << c.url;
      EXPECT_EQ(s.path, c.path) << c.url;
    } else {
      // A refusal logs exactly one line: the reason, with its newline.
      EXPECT_EQ(s.prt, std::string(c.host_or_message) + "\n") << c.url;
    }
  }
}

// The same 1278-character edge as the fetch itself. A 1279th character is refused with its own
// message.
TEST(HttpsUrl, LengthLimit) {
  const std::string head = "https://portal.test/";
  // head is 20 characters, so 1258 "a" make 1278.
  const std::string url1278 = head + std::string(1278 - head.size(), 'a');
  const std::string url1279 = url1278 + "a";
  ASSERT_EQ(url1278.size(), 1278u);
  EXPECT_TRUE(SplitUrl(url1278).ok);
  const Split s = SplitUrl(url1279);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.prt, "url is too long\n");
}

// The same four lines the fetch sends. The return value is the request's length in bytes.
TEST(HttpsRequest, ExactBytes) {
  char out[512];
  const int n = BuildHttpsRequest("portal.test", "/quote/7203.T?a=1", out, sizeof out);
  const std::string expected =
      "GET /quote/7203.T?a=1 HTTP/1.1\r\n"
      "Host: portal.test\r\n"
      "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:95.0) Gecko/20100101 Firefox/95.0\r\n"
      "Connection: keep-alive\r\n"
      "\r\n";
  EXPECT_EQ(std::string(out, n), expected);
  // A buffer too small for the request gives 0 rather than a shortened request.
  EXPECT_EQ(BuildHttpsRequest("portal.test", "/", out, 20), 0);  // does not fit
}

// The own client is chosen only when neither the proxy nor the library path is set and the URL
// starts with "https:".
TEST(FetchPath, OwnClientOnlyForHttpsWithoutProxyOrWinInet) {
  struct Case {
    int proxy_use, wininet;
    const char* url;
    bool own;
  } cases[] = {
      {0, 0, "https://portal.test/x", true},    {1, 0, "https://portal.test/x", false},
      {0, 1, "https://portal.test/x", false},   {1, 1, "https://portal.test/x", false},
      {0, 0, "http://portal.test/x", false},    {0, 0, "HTTPS://portal.test/x", false},
      {0, 0, "https:portal.test", true},  // the rule looks at six characters only
  };
  for (const Case& c : cases) {
    NetConfig config;
    config.proxy_use = c.proxy_use;
    config.wininet = c.wininet;
    EXPECT_EQ(IsOwnHttpsUrl(config, c.url), c.own) << c.proxy_use << c.wininet << c.url;
  }
}

// The defaults of a freshly built NetConfig, and the current configuration's time-out in a test
// with no fixture.
TEST(NetConfig, Defaults) {
  const NetConfig config;
  EXPECT_EQ(config.timeout_ms, 10000);  // connect, handshake and idle waits
  EXPECT_EQ(config.proxy_use, 0);
  EXPECT_EQ(config.proxy_port, 8080);
  EXPECT_EQ(config.wininet, 0);
  EXPECT_TRUE(config.ca_file.empty());
  EXPECT_TRUE(config.connect_to.empty());
  for (const std::string* url : {&config.portal_url, &config.chart_url, &config.stock_info_url, &config.company_url})
    EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
  EXPECT_EQ(CurrentNetConfig().timeout_ms, 10000);
}

TEST(NetConfig, ConnectToList) {
  std::vector<ConnectTo> list;
  // Entries are separated by ";" or ",", and blanks around them are ignored. The port follows the
  // last ":", so an address such as ::1 stays whole.
  ASSERT_TRUE(ParseConnectTo(" portal.test=127.0.0.1:8443 ; chart.test=::1:443,", &list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].host, "portal.test");
  EXPECT_EQ(list[0].address, "127.0.0.1");
  EXPECT_EQ(list[0].port, 8443);
  EXPECT_EQ(list[1].address, "::1");
  // An empty string parses, and it empties the list.
  EXPECT_TRUE(ParseConnectTo("", &list));
  EXPECT_TRUE(list.empty());
  list.push_back({"keep", "1.2.3.4", 1});
  // Each one is refused: no "=", no port, no host, port 0, a port over 65535, and a port that is
  // not a number.
  for (const char* bad : {"portal.test", "portal.test=1.2.3.4", "=1.2.3.4:5", "a=b:0", "a=b:70000", "a=b:x"})
    EXPECT_FALSE(ParseConnectTo(bad, &list)) << bad;
  EXPECT_EQ(list.size(), 1u);  // left unchanged

  NetConfig config;
  config.connect_to = {{"portal.test", "127.0.0.1", 1}};
  // The host lookup ignores case.
  EXPECT_NE(FindConnectTo(config, "PORTAL.test"), nullptr);
  EXPECT_EQ(FindConnectTo(config, "chart.test"), nullptr);
}

TEST(NetConfig, WebUrl) {
  // Exactly one slash ends up between base and path, whether the base ends with one, the path
  // starts with one, or neither does.
  EXPECT_EQ(WebUrl("https://portal.test", "/quote/7203.T"), "https://portal.test/quote/7203.T");
  EXPECT_EQ(WebUrl("https://portal.test/", "/quote/7203.T"), "https://portal.test/quote/7203.T");
  EXPECT_EQ(WebUrl("https://portal.test", "quote"), "https://portal.test/quote");
}

}  // namespace
