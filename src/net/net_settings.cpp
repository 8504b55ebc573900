/*
 * Defines the network settings variables and the rows that tie each to its section, key, default
 * and range in the settings file, and sets every variable to its default at program start.
 * ApplyNetSettings then copies the variables into CurrentNetConfig. A base URL or connect-to list
 * that fails its check is reported, and its default is put both in the configuration and back into
 * the variable.
 */
#include "net/net_settings.h"

#include <cstring>
#include <string>

#include "net/net_config.h"
#include "platform/diagnostics.h"
#include "platform/web_url.h"

int ProxyUse;
char ProxyUrl[256];
int ProxyPort;
int WinInet;
int HttpsRequestSeconds;
char WebPortal[256];
char WebChartApi[256];
char WebStockInfo[256];
char WebCompany[256];
char HttpsCAFile[256];
char HttpsConnectTo[256];

namespace {

constinit const SettingRow kRows[] = {
    IntRow("Proxy", "Use", &ProxyUse, 0, SWITCH),
    TextRow("Proxy", "Url", ProxyUrl, sizeof ProxyUrl, PROXY_URL_DEFAULT),
    IntRow("Proxy", "Port", &ProxyPort, PROXY_PORT_DEFAULT, {1, 65535}),
    IntRow("Https", "WinInet", &WinInet, 0, SWITCH),
    IntRow("Https", "RequestSeconds", &HttpsRequestSeconds, 60, {5, 3600}),
    TextRow("Https", "CAFile", HttpsCAFile, sizeof HttpsCAFile, ""),
    TextRow("Https", "ConnectTo", HttpsConnectTo, sizeof HttpsConnectTo, ""),
    TextRow("WebSource", "Portal", WebPortal, sizeof WebPortal, PORTAL_URL_DEFAULT),
    TextRow("WebSource", "ChartApi", WebChartApi, sizeof WebChartApi, CHART_URL_DEFAULT),
    TextRow("WebSource", "StockInfo", WebStockInfo, sizeof WebStockInfo, STOCK_INFO_URL_DEFAULT),
    TextRow("WebSource", "Company", WebCompany, sizeof WebCompany, COMPANY_URL_DEFAULT),
};

// Every variable holds its default from the start, before any settings are loaded.
[[maybe_unused]] const bool kDefaultsSet = (ResetSettingRows(kRows), true);

// A base URL: "http(s)://host[...]" without blanks; a trailing "/" is dropped.
void ApplyBaseUrl(const char* key, char* var, std::string& target, const std::string& fallback) {
  std::string url = var;
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (!IsWellFormedWebUrl(url)) {
    PRT("設定値が不正です %s=%s\n", key, var);
    url = fallback;
    // The variable gets the fallback too, so it shows the value now in force.
    std::strcpy(var, fallback.c_str());
  }
  target = url;
}

}  // namespace

void ApplyNetSettings() {
  NetConfig& c = CurrentNetConfig();
  // A default-built NetConfig supplies each fallback value.
  const NetConfig defaults;
  c.proxy_use = ProxyUse;
  c.proxy_host = ProxyUrl;
  c.proxy_port = ProxyPort;
  c.wininet = WinInet;
  // Seconds become milliseconds: 120 gives 120000. A value under 5 gives the default 60000.
  c.deadline_ms = HttpsRequestSeconds >= 5 ? HttpsRequestSeconds * 1000 : defaults.deadline_ms;
  ApplyBaseUrl("Portal", WebPortal, c.portal_url, defaults.portal_url);
  ApplyBaseUrl("ChartApi", WebChartApi, c.chart_url, defaults.chart_url);
  ApplyBaseUrl("StockInfo", WebStockInfo, c.stock_info_url, defaults.stock_info_url);
  ApplyBaseUrl("Company", WebCompany, c.company_url, defaults.company_url);
  c.ca_file = HttpsCAFile;
  std::vector<ConnectTo> mappings;
  // The list is parsed into a local vector, so c.connect_to is replaced only by a list that parsed
  // in full.
  if (ParseConnectTo(HttpsConnectTo, &mappings)) {
    c.connect_to = mappings;
  } else {
    PRT("設定値が不正です ConnectTo=%s\n", HttpsConnectTo);
    HttpsConnectTo[0] = '\0';
    c.connect_to.clear();
  }
}

std::span<const SettingRow> NetConnectionRows() { return kRows; }
