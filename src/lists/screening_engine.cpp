/*
 * Screens every stock in the table against a condition array of SCRE_SLOTS choice indices, where 0
 * means unset. ChoicesOf and ScreChoiceValue turn each slot's index into a threshold. RunScreening
 * clamps and validates ScreCond, runs ScreeningPasses on each stock whose window reaches the last
 * day, and collects the hits into KensakuList sorted by code. ScreeningPasses applies its checks
 * in a fixed order, skipping those whose slots are 0; the checks read the window pht, the figures
 * and the moving averages that ScreMoveAve interpolates. The top-N rankings are cached in g_ranks
 * until PhtGeneration or LastKabu changes.
 */
#include "lists/screening_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_settings.h"
#include "db/packed_value.h"
#include "db/price_model.h"
#include "db/trading_calendar.h"
#include "lists/screening_snapshot.h"
#include "lists/user_data.h"
#include "platform/diagnostics.h"
#include "platform/host.h"

// Holds the current condition as one choice index per slot; slot 127 holds a folder number plus
// one.
int32_t ScreCond[SCRE_SLOTS];
// Holds the hit stock numbers, -1 after the last hit.
int KensakuList[KENSAKU_MAX];

namespace {

// The values of a slot's choices. `none`: index 0 is "指定なし" and the values belong to
// index 1 onward; otherwise they belong to index 0 onward.
struct Choices {
  std::vector<double> values;
  bool none = true;
};

// These are percentages for the top-N slots 20, 23, 40 and 43, passed to ScreeningTopPercent.
const std::vector<double> kTop = {3, 5, 10, 15, 20, 30, 50};
const std::vector<double> kCross = {1, 2};

// Slots not listed get the empty table, whose highest index is 0. The market and industry tables
// hold only zeros: their size sets the highest index, and ScreeningPasses compares those indices
// directly with the stock's market and industry, not the values.
const Choices& ChoicesOf(int slot) {
  static const Choices empty{{}, true};
  static const Choices markets{std::vector<double>(18, 0), true};
  static const Choices industries{std::vector<double>(INDUSTRY_COUNT, 0), true};
  static const Choices invest{{30000, 50000, 100000, 300000, 500000, 1000000, 2000000, 5000000, 10000000, 100000000}};
  static const Choices price{{50, 100, 150, 200, 300, 500, 1000, 5000, 10000, 100000, 1000000}};
  static const Choices volume{{50, 100, 150, 200, 300, 500, 700, 1000, 5000}};
  static const Choices flag{{1}};
  static const Choices top{kTop};
  static const Choices roe{{0.5, 1, 2, 3, 5, 10, 15, 20, 40}};
  static const Choices yield{{0.1, 0.7, 1.0, 1.5, 2.0, 2.5, 3.0, 5.0, 8.0}};
  static const Choices per{{0, 1, 2, 3, 5, 10, 20, 30, 50}};
  static const Choices pbr{{0.3, 0.5, 1.0, 1.5, 2.0, 3.0, 5.0, 50.0}};
  static const Choices cross{kCross};
  static const Choices psy_buy{{5, 10, 15, 20, 25, 30, 40}};
  static const Choices psy_sell{{95, 90, 85, 80, 75, 70, 60}};
  static const Choices rci_buy{{5, 10, 15, 20, 25, 30}};
  static const Choices rci_sell{{95, 90, 85, 80, 75, 70}};
  // With none false, index 0 is a real choice here; for the mode slots it selects the first
  // variant of a test.
  static const Choices mode{{0, 1}, false};
  // The deviation choices run downward, so index order is the reverse of value order.
  static const Choices kairi{{40, 30, 20, 15, 10, 7, 5, 3, 0, -3, -5, -7, -10, -15, -20, -30, -40}};
  static const Choices stoc_buy{{5, 10, 15, 20, 25, 30, 35, 40}};
  static const Choices stoc_sell{{95, 90, 85, 80, 75, 70, 65, 60}};
  static const Choices vr{{90, 85, 80, 75, 70, 65, 35, 30, 25, 20, 15, 10}};
  static const Choices sigma{{1, 2, 3}};
  static const Choices recent{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15}};
  // base and factor have no "指定なし" entry: VolumeChangeTest reads them whenever slot 120 is set, so
  // index 0 must give 1 day and 1.5.
  static const Choices base{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 30}, false};
  static const Choices factor{{1.5, 2, 3, 5, 7, 10, 20, 30, 50}, false};
  static const Choices margin_ratio{{100, 30, 20, 10, 5, 3, 2, 1.0, 0.7, 0.5, 0.3, 0.2, 0.1}};
  switch (slot) {
    case 0: case 1: case 2: return markets;
    case 3: case 4: case 5: return industries;
    case 6: case 7: return invest;
    case 8: case 9: return price;
    case 10: return volume;
    case 11: case 60: return flag;
    case 20: case 23: case 40: case 43: return top;
    case 21: case 22: return roe;
    case 24: case 25: return yield;
    case 41: case 42: return per;
    case 44: case 45: return pbr;
    case 61: case 62: case 63: case 64: case 65: case 66: case 84: case 124: return cross;
    case 80: return psy_buy;
    case 81: return psy_sell;
    case 82: case 83: return rci_buy;
    case 89: case 90: return rci_sell;
    case 91: case 123: case 126: return mode;
    case 85: case 86: return kairi;
    case 87: return stoc_buy;
    case 88: return stoc_sell;
    case 100: case 101: return vr;
    case 102: case 103: return sigma;
    case 120: return recent;
    case 121: return base;
    case 122: return factor;
    case 125: return margin_ratio;
    default: return empty;
  }
}

inline int32_t V(uint16_t packed) { return Packed_to_Value(packed); }

// Lower and upper bounds of a range pair: an unset end is open.
double Lower(const int32_t* c, int slot, double open) { return c[slot] ? ScreChoiceValue(slot, c[slot]) : open; }
// Upper has the same body as Lower; the two names only mark which end of a pair is meant. Example:
// price slot 8 = 3 with slot 9 unset gives a lower bound of 150 and an open upper bound.
double Upper(const int32_t* c, int slot, double open) { return c[slot] ? ScreChoiceValue(slot, c[slot]) : open; }

// --- top-N rankings ---------------------------------------------------------------------

struct Ranks {
  // The all-ones generation marks the cache as never built, so the first call builds.
  unsigned generation = ~0u;
  int kabu = -1;
  // pos is filled for all MAX_KABU stock numbers, so any valid stock number can be looked up.
  std::vector<int> pos[4];  // by stock number: position in the ranking, INT_MAX unranked
  int count[4] = {};
};
Ranks g_ranks;

// which 0 to 3 selects ROE, dividend yield, PER and PBR, the same order FigureTest receives from
// ScreeningPasses.
double RankFigure(int which, int s) {
  switch (which) {
    case 0: return fundamental[s].roe;
    case 1: return pht_value[s].yield;
    case 2: return pht_value[s].per;
    default: return pht_value[s].pbr;
  }
}

void BuildRanks() {
  EnsureScreeningData();
  // The cache is rebuilt only when the window data (PhtGeneration) or the stock count has changed.
  if (g_ranks.generation == PhtGeneration && g_ranks.kabu == LastKabu) return;
  g_ranks.generation = PhtGeneration;
  g_ranks.kabu = LastKabu;
  std::vector<int> order;
  for (int which = 0; which < 4; ++which) {
    order.clear();
    for (int s = 0; s < LastKabu; ++s) {
      const double v = RankFigure(which, s);
      // Zero and non-finite figures are left unranked and are not counted, so they never pass a
      // top-N test and do not enlarge the base of the percentage.
      if (v != 0 && std::isfinite(v)) order.push_back(s);
    }
    // PER: smallest first; the others largest first. Equal figures keep table order.
    const bool ascending = which == 2;
    std::stable_sort(order.begin(), order.end(), [which, ascending](int a, int b) {
      return ascending ? RankFigure(which, a) < RankFigure(which, b) : RankFigure(which, a) > RankFigure(which, b);
    });
    g_ranks.pos[which].assign(MAX_KABU, INT_MAX);
    for (size_t i = 0; i < order.size(); ++i) g_ranks.pos[which][order[i]] = static_cast<int>(i);
    g_ranks.count[which] = static_cast<int>(order.size());
  }
}

// A figure's condition: top N % when that slot is set, else the inclusive range.
bool FigureTest(const int32_t* c, int which, int top_slot, int lo_slot, int hi_slot, int s, double value) {
  if (c[top_slot]) return ScreeningTopPercent(which, s, static_cast<int>(ScreChoiceValue(top_slot, c[top_slot])));
  // With neither range end set, the figure passes whatever its value.
  if (!c[lo_slot] && !c[hi_slot]) return true;
  // An open end stands at ±10000 and both ends are inclusive, so a figure beyond ±10000 fails even
  // a one-sided range.
  return Lower(c, lo_slot, -10000) <= value && value <= Upper(c, hi_slot, 10000);
}

// --- indicators on the window ------------------------------------------------------------

int Highest(const Pht& p, int from, int to) {
  // Starting at INT_MIN means an empty range gives INT_MIN; Lowest does the same with INT_MAX.
  int32_t h = INT_MIN;
  for (int w = from; w <= to; ++w) h = std::max(h, V(p.high[w]));
  return h;
}
int Lowest(const Pht& p, int from, int to) {
  int32_t l = INT_MAX;
  for (int w = from; w <= to; ++w) l = std::min(l, V(p.low[w]));
  return l;
}

bool IchimokuTest(const Pht& p) {
  const int n1 = Ichimoku[0], n2 = Ichimoku[1];
  // Both periods must fit in the window, because the midpoints are taken over its last n days.
  if (n1 > PHT_DAYS || n2 > PHT_DAYS || n1 < 1 || n2 < 1) return false;
  auto mid = [&p](int n) {
    // The sum is formed in 64 bits before halving, so two large prices cannot overflow.
    return static_cast<int>((static_cast<int64_t>(Highest(p, PHT_DAYS - n, PHT_LAST)) + Lowest(p, PHT_DAYS - n, PHT_LAST)) / 2);
  };
  // The test passes when the n2-day midpoint of high and low lies above the n1-day one.
  return mid(n2) > mid(n1);
}

// Whether the stock has a bar of the timeframe before its last one. A stock that began
// within the window is looked up in the calendar; one that began earlier has 49 days more.
bool HasEarlierBar(const Pht& p, int tf) {
  // A start at or before 0 means the stock was listed before the window began, so an earlier bar
  // exists in every timeframe.
  if (p.start <= 0) return true;
  const int last = LastTradingDay();
  // The stock's first day is found by counting from the window's first calendar day; when the
  // listing date is at or after the last trading day, there is no earlier bar.
  int first = LastDate - PHT_DAYS + p.start;
  if (first < 0) first = 0;
  if (last < 0 || first >= last) return false;
  if (tf == MA_DAILY) return true;
  if (tf == MA_WEEKLY) {
    EnsureWeekTable();
    // The weekly test checks whether the first and last days fall in different calendar weeks; the
    // monthly one does the same with months.
    return DayWeek[first] < DayWeek[last];
  }
  EnsureMonthTable();
  return DayMonth[first] < DayMonth[last];
}

// The averages as of the previous bar are compared as derived, unrounded. Without a
// previous bar they are only the rounding residue of the table (a fraction around zero)
// and would make a listing look like a cross.
bool MoveAveCross(int tf, int s, const int* periods, int kind) {
  if (!HasEarlierBar(pht[s], tf)) return false;
  const int sp = periods[0], lp = periods[1];
  // Shift 0 gives the averages as of the last bar and shift 1 those of the bar before.
  const double s1 = ScreMoveAve(tf, s, sp, 0), l1 = ScreMoveAve(tf, s, lp, 0);
  const double s0 = ScreMoveAve(tf, s, sp, 1), l0 = ScreMoveAve(tf, s, lp, 1);
  // Kind 1 is the short average reaching or crossing above the long one on the last bar; any other
  // kind is the reverse cross.
  if (kind == 1) return s1 >= l1 && s0 < l0;
  return s1 <= l1 && s0 > l0;
}

// EMA of a period over the window: the seed is the mean of the first `period` non-zero
// closes, placed at position period - 1. False when there are not that many.
bool Ema(const Pht& p, int period, double* out) {
  double sum = 0;
  int n = 0;
  for (int w = 0; w < PHT_DAYS && n < period; ++w) {
    const int32_t c = V(p.close[w]);
    if (c != 0) sum += c, ++n;
  }
  // A stock with fewer non-zero closes than the period has no EMA, and the test fails.
  if (n < period) return false;
  out[period - 1] = sum / period;
  // The smoothing factor is 2 / (period + 1); for a period of 12 that is 2/13.
  for (int w = period; w < PHT_DAYS; ++w) out[w] = out[w - 1] + 2.0 / (period + 1) * (V(p.close[w]) - out[w - 1]);
  return true;
}

bool MacdTest(const Pht& p, int cross, int zero) {
  const int f = MACD[0], g = MACD[1], h = MACD[2];
  const int from = std::max(f, g);
  // The MACD starts at the longer EMA's first point. from + h must stay within 48 so that
  // signal(48) averages only positions where the MACD was computed.
  if (f < 1 || g < 1 || h < 1 || from > PHT_LAST || from + h > 48) return false;
  double ef[PHT_DAYS] = {}, eg[PHT_DAYS] = {}, macd[PHT_DAYS] = {};
  if (!Ema(p, f, ef) || !Ema(p, g, eg)) return false;
  for (int w = from; w < PHT_DAYS; ++w) macd[w] = ef[w] - eg[w];
  auto signal = [&](int w) {
    double sum = 0;
    // The signal is a simple mean of the last h MACD values, not an EMA.
    for (int i = w - h + 1; i <= w; ++i) sum += macd[i];
    return sum / h;
  };
  // Cross 1 means the MACD moves from below the signal on day 48 to at or above it on day 49;
  // cross 2 is the reverse. The zero choices then require MACD above or below 0 on the last day.
  if (cross == 1 && !(macd[48] < signal(48) && macd[49] >= signal(49))) return false;
  if (cross == 2 && !(macd[48] > signal(48) && macd[49] <= signal(49))) return false;
  if (zero == 1 && !(macd[49] > 0)) return false;
  if (zero == 2 && !(macd[49] < 0)) return false;
  return true;
}

bool ParabolicTest(const Pht& p, int kind) {
  bool rising = true, ep_set = false;
  // The SAR starts at the first low in the rising state with factor 0.02; each new extreme raises
  // the factor by 0.02, up to 0.2.
  double sar = V(p.low[0]), ep = 0, af = 0.02;
  bool state[PHT_DAYS];
  for (int w = 0; w < PHT_DAYS; ++w) {
    const double hi = V(p.high[w]), lo = V(p.low[w]);
    if (rising) {
      const bool changed = !ep_set || hi > ep;
      if (changed) ep = hi, ep_set = true;
      sar += af * (ep - sar);
      if (changed) af = std::min(af + 0.02, 0.2);
      // When the SAR reaches the low, the trend turns: the SAR jumps to the extreme point and the
      // factor resets.
      if (sar >= lo) rising = false, sar = ep, ep = lo, af = 0.02;
    } else {
      const bool changed = lo < ep;
      if (changed) ep = lo;
      sar += af * (ep - sar);
      if (changed) af = std::min(af + 0.02, 0.2);
      if (sar <= hi) rising = true, sar = ep, ep = hi, af = 0.02;
    }
    state[w] = rising;
  }
  // Kind 1 passes only when the state turned rising on the last day; any other kind passes when it
  // turned falling.
  if (kind == 1) return state[49] && !state[48];
  return !state[49] && state[48];
}

bool PsychoTest(const Pht& p, const int32_t* c) {
  const int n = Psycological;
  // The period must be smaller than the window, because each day is compared with the one before
  // it.
  if (n >= PHT_DAYS || n < 1) return false;
  int up = 0, down = 0;
  for (int w = PHT_DAYS - n; w < PHT_DAYS; ++w) {
    const int32_t d = V(p.close[w]) - V(p.close[w - 1]);
    if (d > 0) ++up;
    else if (d < 0) ++down;
  }
  // Unchanged days count on neither side. Example: n 12 with 9 ups and 3 downs gives (9 - 3) × 50
  // / 12 + 50 = 75.
  const int value = static_cast<int>((up - down) * 50.0 / n + 50);
  const double buy = c[80] ? ScreChoiceValue(80, c[80]) : INT_MAX;
  const double sell = c[81] ? ScreChoiceValue(81, c[81]) : INT_MIN;
  // Both limits are strict, and an unset side is open. Example: buy 25 passes values 24 and below.
  return value < buy && value > sell;
}

// RCI of n closes ending at d; false when the window would start before position 0.
bool Rci(const Pht& p, int n, int d, double* out) {
  if (n < 2 || d - n + 1 < 0) return false;
  int32_t v[PHT_DAYS];
  int t[PHT_DAYS];
  // t keeps each close's position in the window, oldest first, so that after sorting by close the
  // gap between rank and position can be read.
  for (int i = 0; i < n; ++i) v[i] = V(p.close[d - n + 1 + i]), t[i] = i;
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    int best = k;
    for (int i = k + 1; i < n; ++i)
      if (v[i] > v[best]) best = i;
    std::swap(v[k], v[best]);
    std::swap(t[k], t[best]);
    // The sort runs highest close first, so k is the rank. The result runs from 0 to 100 and
    // reaches 100 for a steady rise: n 3 rising gives gaps -2, 0 and 2, a sum of 8, and 300 × 8 /
    // 24 = 100.
    const double diff = k - t[k];
    sum += diff * diff;
  }
  *out = 300.0 * sum / (static_cast<double>(n) * (static_cast<double>(n) * n - 1));
  return true;
}

bool RciTest(const Pht& p, const int32_t* c) {
  double s48, s49, l48, l49;
  if (!Rci(p, RCI[0], 48, &s48) || !Rci(p, RCI[0], 49, &s49) || !Rci(p, RCI[1], 48, &l48) || !Rci(p, RCI[1], 49, &l49))
    return false;
  // The buy choice needs the short RCI to cross above the long one on the last day while staying
  // below the threshold; the sell choice mirrors this above its threshold.
  if (c[82] && !(s48 <= l48 && s49 > l49 && s49 < ScreChoiceValue(82, c[82]))) return false;
  if (c[89] && !(s48 >= l48 && s49 < l49 && s49 > ScreChoiceValue(89, c[89]))) return false;
  return true;
}

bool Rsi(const Pht& p, int n, int d, double* out) {
  // d - n must be at least 0, because each of the n changes reads the close of the day before.
  if (n < 1 || d - n < 0) return false;
  double up = 0, down = 0;
  for (int w = d - n + 1; w <= d; ++w) {
    const double x = V(p.close[w]) - V(p.close[w - 1]);
    if (x > 0) up += x;
    else down -= x;
  }
  *out = up + down == 0 ? 50 : 100 * up / (up + down);
  return true;
}

// "のみを検索" looks at the last day alone, so it works up to the period the window holds
// (49); only "から復帰" needs the day before as well.
bool RsiTest(const Pht& p, const int32_t* c) {
  double r48, r49;
  if (!Rsi(p, RSI, 49, &r49)) return false;
  const bool a_set = c[83] != 0, b_set = c[90] != 0;
  const double a = ScreChoiceValue(83, c[83]), b = ScreChoiceValue(90, c[90]);
  if (c[91] == 0) {
    // In the level mode, giving both thresholds fails every stock. The buy choice passes at or
    // below its level, the sell choice at or above its level.
    if (a_set && b_set) return false;
    if (a_set) return r49 <= a;
    return r49 >= b;
  }
  if (!Rsi(p, RSI, 48, &r48)) return false;
  // The recovery mode passes a cross up through the buy level or down through the sell level
  // between day 48 and day 49.
  return (a_set && r48 < a && r49 >= a) || (b_set && r48 > b && r49 <= b);
}

bool Dmi(const Pht& p, int n, int d, double* plus, double* minus) {
  if (n < 1 || d - n < 0) return false;
  double su = 0, sd = 0, st = 0;
  for (int w = d - n + 1; w <= d; ++w) {
    const double hi = V(p.high[w]), lo = V(p.low[w]), phi = V(p.high[w - 1]), plo = V(p.low[w - 1]);
    const double pc = V(p.close[w - 1]);
    double up = std::max(0.0, hi - phi), down = std::max(0.0, plo - lo);
    // Only the larger of the up and down moves counts; equal moves cancel both.
    if (up < down) up = 0;
    else if (down < up) down = 0;
    else up = down = 0;
    su += up, sd += down;
    st += std::max({hi - lo, hi - pc, pc - lo});
  }
  // With a zero true-range sum there is no direction, and the test fails.
  if (st == 0) return false;
  *plus = 100 * su / st, *minus = 100 * sd / st;
  return true;
}

bool DmiTest(const Pht& p, int kind) {
  double p48, m48, p49, m49;
  if (!Dmi(p, DMI, 48, &p48, &m48) || !Dmi(p, DMI, 49, &p49, &m49)) return false;
  // Kind 1 is +DI crossing above -DI on the last day; any other kind is the reverse.
  if (kind == 1) return p48 <= m48 && p49 > m49;
  return p48 >= m48 && p49 < m49;
}

bool KairiTest(const Pht& p, int s, const int32_t* c) {
  const int n = Kairi[0];
  if (n < 1) return false;
  double avg;
  // Periods longer than the window take the daily average from ScreMoveAve instead of the closes.
  if (n <= PHT_DAYS) {
    double sum = 0;
    for (int w = PHT_DAYS - n; w < PHT_DAYS; ++w) sum += V(p.close[w]);
    avg = sum / n;
  } else {
    avg = ScreMoveAve(MA_DAILY, s, n, 0);
  }
  const double close = V(p.close[PHT_LAST]);
  // The deviation is a percentage of the average; a close of 110 against an average of 100 gives
  // 10. Both ends are strict.
  const double dev = avg == 0 ? 0 : (close - avg) * 100 / avg;
  return Lower(c, 85, -1e300) < dev && dev < Upper(c, 86, 1e300);
}

bool StocTest(const Pht& p, const int32_t* c) {
  const int n = Stoc;
  // n + 5 must fit because %K is needed for days 46 to 49, each built from three days of n-day
  // ranges starting at day 44.
  if (n < 1 || n + 5 > PHT_DAYS) return false;
  int64_t hh[PHT_DAYS] = {}, ll[PHT_DAYS] = {};
  for (int d = 44; d < PHT_DAYS; ++d) hh[d] = Highest(p, d - n + 1, d), ll[d] = Lowest(p, d - n + 1, d);
  int64_t k[PHT_DAYS] = {};
  for (int d = 46; d < PHT_DAYS; ++d) {
    int64_t num = 0, den = 0;
    for (int w = d - 2; w <= d; ++w) num += V(p.close[w]) - ll[w], den += hh[w] - ll[w];
    // %K is the three-day sum of close minus low over the three-day sum of range, in integers; a
    // zero range counts as 1.
    k[d] = 100 * num / (den == 0 ? 1 : den);
  }
  const int64_t sd48 = (k[46] + k[47] + k[48]) / 3, sd49 = (k[47] + k[48] + k[49]) / 3;
  if (c[87]) {
    // The buy choice needs %K at or under its level and crossing above its three-day mean; the
    // sell choice mirrors this at or over its level.
    if (k[49] > ScreChoiceValue(87, c[87])) return false;
    if (!(k[48] < sd48 && k[49] > sd49)) return false;
  }
  if (c[88] && !(k[49] >= ScreChoiceValue(88, c[88]) && k[48] > sd48 && k[49] < sd49)) return false;
  return true;
}

bool VolumeRatioTest(const Pht& p, const int32_t* c) {
  const int n = VR;
  // The period may not exceed PHT_LAST, because each day is compared with the close before it.
  if (n < 1 || n > PHT_LAST) return false;
  int64_t total = 0, up = 0;
  for (int w = PHT_LAST; w > PHT_LAST - n; --w) {
    const int64_t v = V(p.volume[w]);
    total += v;
    const int32_t now = V(p.close[w]), before = V(p.close[w - 1]);
    if (now > before) up += v;
    else if (now == before) up += v / 2;
  }
  // Volume of unchanged days counts half on the rising side. Example: volumes 100 up, 200 flat and
  // 100 down give (100 + 100) × 100 / 400 = 50.
  const int64_t ratio = up * 100 / (total == 0 ? 1 : total);
  return Lower(c, 100, -1e300) < ratio && ratio < Upper(c, 101, 1e300);
}

bool BollingerTest(const Pht& p, const int32_t* c) {
  const int n = DayMoveAve[0];
  // The first daily moving-average period sets the band; at least 2 closes are needed for the n -
  // 1 divisor.
  if (n < 2 || n > PHT_DAYS) return false;
  double sum = 0;
  for (int w = PHT_DAYS - n; w < PHT_DAYS; ++w) sum += V(p.close[w]);
  const double mean = sum / n;
  double sq = 0;
  for (int w = PHT_DAYS - n; w < PHT_DAYS; ++w) sq += (V(p.close[w]) - mean) * (V(p.close[w]) - mean);
  const double sigma = std::sqrt(sq / (n - 1));
  const double close = V(p.close[PHT_LAST]);
  const bool below = c[103] && mean - ScreChoiceValue(103, c[103]) * sigma > close;
  const bool above = c[102] && close > mean + ScreChoiceValue(102, c[102]) * sigma;
  // Only one side may be chosen (ValidateScreCond enforces this); the close must lie strictly
  // outside that band.
  return below || above;
}

bool VolumeChangeTest(const Pht& p, const int32_t* c) {
  const int r = static_cast<int>(ScreChoiceValue(120, c[120]));
  const int b = static_cast<int>(ScreChoiceValue(121, c[121]));
  // The recent and base spans must fit together within the window.
  if (r < 1 || b < 1 || PHT_DAYS - r - b < 0) return false;
  double recent = 0, base = 0;
  for (int w = PHT_DAYS - r; w < PHT_DAYS; ++w) recent += V(p.volume[w]);
  for (int w = PHT_DAYS - r - b; w < PHT_DAYS - r; ++w) base += V(p.volume[w]);
  recent /= r, base /= b;
  if (recent == 0) recent = 0.0001;
  // Zero averages are replaced by a tiny value so the ratio never divides by zero.
  if (base == 0) base = 0.0001;
  const double x = ScreChoiceValue(122, c[122]);
  // Mode 0 passes growth beyond the factor, mode 1 a shrink below its inverse. Example: r 1, b 5,
  // x 2, a recent 3000 against a base mean of 1000 gives 3 > 2, so it passes.
  return c[123] == 0 ? recent / base > x : recent / base < 1 / x;
}

bool MarginTest(const Pht& p, const int32_t* c) {
  int w = PHT_LAST;
  while (w >= 0 && p.margin_buy[w] == 0) --w;
  // A stock with no margin balance on any day fails every margin condition.
  if (w < 0) return false;
  const double buy = V(p.margin_buy[w]), sell = V(p.margin_sell[w]);
  // Without a ratio choice, slot 124 = 1 passes any stock with a balance, and any other value
  // needs a non-zero sell balance.
  if (!c[125]) return c[124] == 1 || sell != 0;
  if (buy == 0 || sell == 0) return false;
  const double x = ScreChoiceValue(125, c[125]);
  return c[126] == 0 ? buy / sell > x : buy / sell < x;
}

// The test uses the code, so the stock passes when the given folder holds it anywhere in the
// table.
bool InFolder(int32_t code, int folder) {
  for (int i = 0; i < Tyumoku_Num; ++i)
    if (tyumoku[i].Group == folder && tyumoku[i].Code == code) return true;
  return false;
}

}  // namespace

int ScreSlotMaxChoice(int slot) {
  // Slot 127 allows one index per folder, because its value is the folder number plus one.
  if (slot == 127) return Group_Num;
  const Choices& ch = ChoicesOf(slot);
  const int n = static_cast<int>(ch.values.size());
  // Example: the price slot has 11 values behind "指定なし", so its highest index is 11; the mode slot
  // has 2 values and no "指定なし", so its highest index is 1.
  return ch.none ? n : (n > 0 ? n - 1 : 0);
}

void ClampScreCond(int32_t* cond) {
  for (int k = 0; k < SCRE_SLOTS; ++k) {
    const int max = ScreSlotMaxChoice(k);
    // Out-of-range indices, for example from an old settings file, are logged and reset to unset.
    if (cond[k] < 0 || cond[k] > max) {
      PRT("スクリーニング条件 %d の値 %d は使えないので 0 にします\n", k, cond[k]);
      cond[k] = 0;
    }
  }
}

namespace {
void FolderDeletedIn(int32_t* cond, int folder) {
  // Example: cond 3 names folder 2; deleting folder 1 changes it to 2, which then names the folder
  // now at place 1.
  const int32_t named = cond[127] - 1;  // -1: no folder condition
  if (named == folder) cond[127] = 0;
  else if (named > folder) --cond[127];
}
}  // namespace

// The same renumbering runs on the current condition and on each saved group, but only on the
// slots a group holds.
void ScreFolderDeleted(int32_t* cond, int folder) {
  FolderDeletedIn(cond, folder);
  // The saved groups name folders too; a group passed in itself is adjusted only once.
  for (int g = 0; g < ScreGroupNum && g < SCRE_GROUP_MAX; ++g)
    if (ScreGroup[g].cond != cond) FolderDeletedIn(ScreGroup[g].cond, folder);
}

double ScreChoiceValue(int slot, int index) {
  const Choices& ch = ChoicesOf(slot);
  const int i = ch.none ? index - 1 : index;
  // For the folder slot the index itself is the value, whatever ChoicesOf returns.
  if (slot == 127) return index;
  // An index beyond the table gives 0. Example: price slot with index 3 gives i 2, which is 150.
  if (i < 0 || i >= static_cast<int>(ch.values.size())) return 0;
  return ch.values[i];
}

std::string ValidateScreCond(const int32_t* c) {
  std::string out;
  // Pairs are compared by their choice values, not their indices, which matters for the deviation
  // choices that run downward.
  auto order = [&](int lo, int hi, const char* msg) {
    if (c[lo] && c[hi] && ScreChoiceValue(hi, c[hi]) < ScreChoiceValue(lo, c[lo])) out += msg;
  };
  auto both = [&](int a, int b, const char* msg) {
    if (c[a] && c[b]) out += msg;
  };
  order(6, 7, "投資金額の大小関係を訂正してください。\n");
  order(8, 9, "株価の大小関係を訂正してください。\n");
  order(21, 22, "ROEの大小関係を訂正してください。\n");
  order(24, 25, "配当利回りの大小関係を訂正してください。\n");
  order(41, 42, "PERの大小関係を訂正してください。\n");
  order(44, 45, "PBRの大小関係を訂正してください。\n");
  both(82, 89, "RCIの売りと買いを同時に検索は出来ません。\n");
  both(83, 90, "RSIの売りと買いを同時に検索は出来ません。\n");
  // The deviation choices run from +40 down to -40: "at most" below "at least" is wrong.
  order(85, 86, "乖離率の大小関係を訂正してください。\n");
  both(87, 88, "ストキャスティクスの条件は片方のみを指定して下さい。\n");
  order(100, 101, "ボリュームレシオの大小関係を訂正してください。\n");
  // Every message found is appended, so one dialog lists all the problems.
  both(102, 103, "ボリンジャーバンドの売りと買いは同時に検索できません。\n");
  return out;
}

bool ScreeningTopPercent(int which, int s, int percent) {
  BuildRanks();
  // The top percent counts only the ranked stocks. Example: 10 % of 1234 ranked is 123, so
  // positions 0 to 122 pass; unranked stocks hold INT_MAX and always fail.
  const int64_t first = static_cast<int64_t>(percent) * g_ranks.count[which] / 100;
  return g_ranks.pos[which][s] < first;
}

double ScreMoveAve(int tf, int s, int a, int shift) {
  EnsureScreeningData();
  // The ladder of periods is built on first use, recognised by its first entry being 0.
  if (PeriodLadder[0] == 0) MakePeriodLadder();
  const uint16_t* m = MoveAveTable[tf][s];
  double per[LADDER_COUNT], val[LADDER_COUNT];
  int n = 0;
  double ms = 0;
  if (shift > 0) {
    // ms is the stored average over the last `shift` days when the ladder holds that period,
    // otherwise 0.
    for (int j = 0; j < LADDER_COUNT; ++j)
      if (PeriodLadder[j] == shift) ms = V(m[j]);
  }
  for (int j = 0; j < LADDER_COUNT; ++j) {
    const int pj = PeriodLadder[j];
    if (shift == 0) {
      per[n] = pj, val[n++] = V(m[j]);
    } else if (pj > shift) {
      per[n] = pj - shift;
      // Removing the last `shift` days from an average over pj days gives the average of the pj -
      // shift days before them. Example: with shift 1, the 10-day point becomes a 9-day average
      // that ends the day before.
      val[n++] = (static_cast<double>(V(m[j])) * pj - ms * shift) / (pj - shift);
    }
  }
  if (n == 0) return 0;
  int j = 0;
  while (j < n && per[j] < a) ++j;
  // An exact ladder point is returned unrounded; interpolated values are truncated.
  if (j < n && per[j] == a) return val[j];
  if (n == 1) return std::trunc(val[0]);
  if (j == 0) j = 1;        // below the first point: from the first two
  if (j >= n) j = n - 1;    // above the last point: extrapolate from the last two
  // Linear interpolation between neighbouring points: 5-day 100 and 10-day 110 give 104 for 7
  // days.
  return std::trunc(val[j - 1] + (val[j] - val[j - 1]) * (a - per[j - 1]) / (per[j] - per[j - 1]));
}

bool ScreeningPasses(int s, const int32_t* c) {
  EnsureScreeningData();
  const Fundamental& f = fundamental[s];
  const Pht& p = pht[s];
  // 1. Indices and exchange rates are no companies (the ETF 1319 is kept).
  if ((f.flag & FLAG_INDEX) && f.code != 1319) return false;
  // 2. Market.
  if (c[0] || c[1] || c[2]) {
    if (!((c[0] && f.market == c[0]) || (c[1] && f.market == c[1]) || (c[2] && f.market == c[2]))) return false;
  }
  // 3. Industry.
  if (c[3] || c[4] || c[5]) {
    bool any = false;
    for (int k = 3; k <= 5; ++k)
      if (c[k] >= 1 && c[k] <= INDUSTRY_COUNT && std::strcmp(f.industry, IndustryName[c[k] - 1]) == 0) any = true;
    if (!any) return false;
  }
  // The close is held in 64 bits so that the amount and the comparisons do not overflow.
  const int64_t close = V(p.close[PHT_LAST]);
  // 4. Investment amount, both ends strict.
  if (c[6] || c[7]) {
    const double amount = static_cast<double>(close) * f.tani;
    if (!(Lower(c, 6, -1e300) < amount && amount < Upper(c, 7, 1e300))) return false;
  }
  // 5. Price: strict below, inclusive above.
  if (c[8] || c[9]) {
    // A missing close fails the price condition outright.
    if (close == 0 || !(Lower(c, 8, -1e300) < close && close <= Upper(c, 9, 1e300))) return false;
  }
  // 6. Average volume of the last five days.
  if (c[10]) {
    int64_t sum = 0;
    for (int w = 45; w < PHT_DAYS; ++w) sum += V(p.volume[w]);
    // The five-day average is an integer mean compared strictly with the threshold.
    if (!(sum / 5 > ScreChoiceValue(10, c[10]))) return false;
  }
  // 7. Stocks without movement.
  if (c[11]) {
    bool still = true;
    // Positions 40 to 48 must all match the last day's close and volume for the stock to count as
    // still and be excluded.
    for (int w = 40; w < PHT_LAST && still; ++w)
      still = p.close[w] == p.close[PHT_LAST] && p.volume[w] == p.volume[PHT_LAST];
    if (still) return false;
  }
  // 8 to 11. ROE, dividend yield, PER, PBR.
  const PhtValue& v = pht_value[s];
  if (!FigureTest(c, 0, 20, 21, 22, s, f.roe)) return false;
  if (!FigureTest(c, 1, 23, 24, 25, s, v.yield)) return false;
  if (!FigureTest(c, 2, 40, 41, 42, s, v.per)) return false;
  if (!FigureTest(c, 3, 43, 44, 45, s, v.pbr)) return false;
  // 12 to 15. Trend.
  if (c[60] && !IchimokuTest(p)) return false;
  if (c[61] && !MoveAveCross(MA_DAILY, s, DayMoveAve, c[61])) return false;
  if (c[62] && !MoveAveCross(MA_WEEKLY, s, WeekMoveAve, c[62])) return false;
  if (c[63] && !MoveAveCross(MA_MONTHLY, s, MonthMoveAve, c[63])) return false;
  if ((c[64] || c[65]) && !MacdTest(p, c[64], c[65])) return false;
  if (c[66] && !ParabolicTest(p, c[66])) return false;
  // 16 to 21. Tops and bottoms.
  if ((c[80] || c[81]) && !PsychoTest(p, c)) return false;
  if ((c[82] || c[89]) && !RciTest(p, c)) return false;
  if ((c[83] || c[90]) && !RsiTest(p, c)) return false;
  if (c[84] && !DmiTest(p, c[84])) return false;
  if ((c[85] || c[86]) && !KairiTest(p, s, c)) return false;
  if ((c[87] || c[88]) && !StocTest(p, c)) return false;
  // 22, 23. Others.
  if ((c[100] || c[101]) && !VolumeRatioTest(p, c)) return false;
  if ((c[102] || c[103]) && !BollingerTest(p, c)) return false;
  // 24 to 26. Volume change, margin, favourites folder.
  if (c[120] && !VolumeChangeTest(p, c)) return false;
  if ((c[124] || c[125]) && !MarginTest(p, c)) return false;
  // A stock passes only after every set condition has passed; the first failing check ends the
  // test.
  if (c[127] && !InFolder(f.code, c[127] - 1)) return false;
  return true;
}

int RunScreening() {
  // Clamping comes before validation, so an out-of-range index is treated as unset rather than
  // reported.
  ClampScreCond(ScreCond);
  const std::string errors = ValidateScreCond(ScreCond);
  if (!errors.empty()) {
    HostMessageBox(errors.c_str(), "スクリーニング条件エラー", MB_OK | MB_ICONWARNING);
    return -1;
  }
  EnsureScreeningData();
  std::fill(std::begin(KensakuList), std::end(KensakuList), -1);
  int hits = 0;
  for (int s = 0; s < LastKabu; ++s) {
    // Only stocks whose window is valid and reaches the last day are screened.
    if (!pht[s].valid || pht[s].end != PHT_LAST || !ScreeningPasses(s, ScreCond)) continue;
    KensakuList[hits++] = s;
    if (hits == KENSAKU_MAX) {
      // The message estimates the full hit count from the share of the table scanned. Example:
      // 4000 stocks with the limit of KENSAKU_MAX reached at s 999 gives four times the limit.
      PRT("検索Over!、予想Hit数=%d\n", static_cast<int>(static_cast<int64_t>(LastKabu) * KENSAKU_MAX / (s + 1)));
      char msg[128];
      std::snprintf(msg, sizeof msg, "該当銘柄が%d件を超えました。条件を変更してください。", KENSAKU_MAX);
      HostMessageBox(msg, "銘柄が多すぎます", MB_OK);
      return -1;
    }
  }
  if (hits == 0) {
    HostMessageBox("条件に該当する銘柄は存在しません", "条件が厳しすぎます", MB_OK);
    return -1;
  }
  // The hits are ordered by stock code. The caller gets the count, or -1 after an error, too many
  // hits or no hits, each already reported in a message box.
  std::stable_sort(KensakuList, KensakuList + hits,
                   [](int a, int b) { return fundamental[a].code < fundamental[b].code; });
  return hits;
}
