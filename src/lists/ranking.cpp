/*
 * Builds the ranking list. JuniKey computes one figure per stock from the screening window and the
 * fundamentals. MakeJuniRows stable-sorts every stock by that figure before filtering by market
 * and industry, then numbers the kept rows. Stocks with the same figure share a number, shown as
 * "--" after the first. FormatJuniKey turns the figure into the text of the percent column, with
 * units for volume and yen keys.
 */
#include "lists/ranking.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "db/packed_value.h"
#include "db/price_model.h"
#include "db/stock_code.h"
#include "lists/number_format.h"
#include "lists/screening_snapshot.h"

// The names are indexed by key number, matching the cases of JuniKey and FormatJuniKey.
const char* const JuniKeyName[JUNI_KEY_COUNT] = {
    "指定なし", "株価上昇率", "出来高上昇率", "出来高", "売買代金", "最低売買単位",
    "ＰＥＲ", "ＰＢＲ", "ＲＯＥ", "配当利回り", "株価値幅率(5日)", "信用倍率"};
const char* const JuniOrderName[3] = {"上位", "下位", "---"};

namespace {
inline double V(uint16_t packed) { return Packed_to_Value(packed); }
}  // namespace

// Keys 1 to 5 and 10 use the window's last two days (positions 48 and 49).
double JuniKey(int key, int s) {
  EnsureScreeningData();
  const Pht& p = pht[s];
  const Fundamental& f = fundamental[s];
  const double c49 = V(p.close[49]), c48 = V(p.close[48]);
  const double v49 = V(p.volume[49]), v48 = V(p.volume[48]);
  const double tani = f.tani;
  switch (key) {
    // This is the day-over-day price change in percent; for example, 1000 to 1100 gives 10. It is
    // 0 when either close is missing.
    case 1: return c49 == 0 || c48 == 0 ? 0 : (c49 - c48) * 100 / c48;
    // Both volumes must be over 100, so tiny volumes do not produce huge percentages.
    case 2: return v49 > 100 && v48 > 100 ? (v49 - v48) * 100 / v48 : 0;
    case 3: return v49 * tani;
    // Keys 4 and 5 are divided by 10000, which makes the figure one that FormatJuniKey shows in
    // 万円.
    case 4: return v49 * tani * c49 / 10000;
    case 5: return c49 * tani / 10000;
    case 6: return pht_value[s].per;
    case 7: return pht_value[s].pbr;
    case 8: return f.roe;
    case 9: return pht_value[s].yield;
    case 10: {
      bool flat = true;
      // If the four later closes all equal the first of the five, the range is taken as 0.
      for (int w = 46; w <= 49; ++w) flat = flat && p.close[w] == p.close[45];
      if (flat) return 0;
      double sum = 0;
      for (int w = 45; w <= 49; ++w) {
        const double c = V(p.close[w]);
        // The daily range is taken as a share of the close; days with no close add nothing, but
        // the sum is still divided by 5.
        if (c != 0) sum += (V(p.high[w]) - V(p.low[w])) / c;
      }
      return 100 * sum / 5;
    }
    case 11:
      // The latest day with a margin buy balance is used. A zero sell balance gives 0, and a stock
      // with no balance at all gives -1.
      for (int w = 49; w >= 0; --w) {
        if (p.margin_buy[w] == 0) continue;
        const double sell = V(p.margin_sell[w]);
        return sell == 0 ? 0 : V(p.margin_buy[w]) / sell;
      }
      return -1;
    default: return 0;
  }
}

std::string FormatJuniKey(int key, double value) {
  char buf[64];
  const auto whole = [](double v) { return static_cast<int64_t>(v); };
  if (key == 3) {
    // Shares are shown in millions from 100,000,000 up, in thousands from 100,000 up, and plainly
    // below that.
    if (value >= 100000000) std::snprintf(buf, sizeof buf, "%s百万株", CommaAdd(whole(value / 1000000)));
    else if (value >= 100000) std::snprintf(buf, sizeof buf, "%s千株", CommaAdd(whole(value / 1000)));
    else std::snprintf(buf, sizeof buf, "%s株", CommaAdd(whole(value)));
  } else if (key == 4 || key == 5) {
    // The value is already in 万円. From 100000 up it is shown in 億円, for example 250000 becomes
    // "25億円".
    if (value >= 100000) std::snprintf(buf, sizeof buf, "%s億円", CommaAdd(whole(value) / 10000));
    else std::snprintf(buf, sizeof buf, "%s万円", CommaAdd(whole(value)));
  } else {
    std::snprintf(buf, sizeof buf, "%8.2lf", value);
  }
  return buf;
}

std::vector<JuniRow> MakeJuniRows(int market, int industry, int key, int order) {
  // An unknown key means no ordering; every row then shows "--" and "----".
  if (key <= 0 || key >= JUNI_KEY_COUNT) key = 0, order = JUNI_NONE;
  struct Entry {
    int s;
    double key;
  };
  std::vector<Entry> table;
  table.reserve(static_cast<size_t>(LastKabu));
  for (int s = 0; s < LastKabu; ++s) table.push_back({s, key ? JuniKey(key, s) : 0.0});
  if (order == JUNI_TOP)
    std::stable_sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.key > b.key; });
  else if (order == JUNI_BOTTOM)
    std::stable_sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

  std::vector<JuniRow> rows;
  int counter = 0;
  double previous = DBL_MAX;
  for (const Entry& e : table) {
    const Fundamental& f = fundamental[e.s];
    // The industry choice is 1-based against IndustryName. A choice beyond INDUSTRY_COUNT matches
    // no stock.
    if (industry > 0 && (industry > INDUSTRY_COUNT || std::strcmp(f.industry, IndustryName[industry - 1]) != 0)) continue;
    if (market > 0 && f.market != market) continue;
    // For the volume and yen keys 2 to 5, codes up to 1099 are left out.
    if (key >= 2 && key <= 5 && f.code <= 1099) continue;
    // counter counts only the rows kept, so rank numbers are positions in the filtered list, not
    // in the whole table.
    ++counter;
    JuniRow r;
    r.stock_num = e.s;
    if (order == JUNI_NONE) {
      r.no = "--";
      r.percent = "----";
    } else {
      // A figure equal to the previous shown row's gets "--". Example: keys 5, 5, 3 are numbered
      // "1", "--", "3". previous starts at DBL_MAX so the first row is always numbered.
      if (e.key != previous) {
        r.no = std::to_string(counter);
        previous = e.key;
      } else {
        r.no = "--";
      }
      r.percent = FormatJuniKey(key, e.key);
    }
    r.code = Code_to_String(f.code).c_str();
    r.name = f.name;
    rows.push_back(std::move(r));
  }
  return rows;
}
