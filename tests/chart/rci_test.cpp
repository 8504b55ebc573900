#include "chart/indicators/rci.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <random>
#include <utility>

#include "rci_reference.h"
#include "series_fixture.h"

namespace {

// The ranking exactly as the chart describes it: a selection sort that swaps the first
// largest close of the rest into each place, carrying the date positions along.
double NaiveRci(const std::vector<int>& window) {
  const int n = static_cast<int>(window.size());
  std::vector<std::pair<int, int>> list;  // close, date position
  for (int d = 0; d < n; ++d) list.push_back({window[d], d});
  for (int p = 0; p < n; ++p) {
    int best = p;
    for (int q = p + 1; q < n; ++q)
      if (list[q].first > list[best].first) best = q;
    std::swap(list[p], list[best]);
  }
  double D = 0;
  for (int j = 0; j < n; ++j) D += double(list[j].second - j) * (list[j].second - j);
  return ((1 - 6 * D / (double(n) * (double(n) * n - 1))) * (-100) + 100) * 0.5;
}

TEST(Rci, WindowTable) {
  struct Case {
    const char* name;
    std::vector<int> closes;
    double want;
  } cases[] = {
      {"rising", {1, 2, 3, 4, 5, 6, 7, 8}, 100},
      {"falling", {8, 7, 6, 5, 4, 3, 2, 1}, 0},
      {"all equal keep their date order", {5, 5, 5, 5, 5, 5, 5, 5}, 0},
      // The sort leaves the two 2s as dates 2, 0 (a stable order would give 70): D = 18.
      {"tie reordered by the swaps", {2, 1, 2, 3}, 90},
      {"two closes", {1, 2}, 100},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RciOfWindow(c.closes.data(), int(c.closes.size())), c.want, 1e-9) << c.name;
    EXPECT_NEAR(NaiveRci(c.closes), c.want, 1e-9) << c.name;
  }
}

// The fast ranking against the literal sort on many tie-heavy windows.
TEST(Rci, SameAsSelectionSortWithTies) {
  std::mt19937 rng(7);
  for (int n : {2, 3, 4, 5, 8, 13, 40, 150}) {
    for (int spread : {1, 2, 3, 6, 1000}) {
      std::uniform_int_distribution<int> pick(100, 100 + spread);
      std::vector<int> closes(n + 60);
      for (int& c : closes) c = pick(rng);
      auto ds = SeriesOfCloses(0, closes);
      auto out = Lines(RCI_LINES);
      CalcRCI(*ds, 1, n, n, out.data());
      for (int i = n - 1; i < int(closes.size()); ++i) {
        std::vector<int> w(closes.begin() + i - n + 1, closes.begin() + i + 1);
        ASSERT_NEAR(out[0].value[i], NaiveRci(w), 1e-9)
            << "n " << n << " spread " << spread << " bar " << i;
      }
    }
  }
}

// Long runs of one close (a quiet stock, the flat days after delisting) make large groups.
TEST(Rci, SameAsSelectionSortOnPlateaus) {
  std::vector<int> closes;
  for (int k = 0; k < 70; ++k) closes.push_back(300);
  for (int k = 0; k < 50; ++k) closes.push_back(k % 2 ? 300 : 310);
  for (int k = 0; k < 60; ++k) closes.push_back(290);
  for (int k = 0; k < 40; ++k) closes.push_back(290 + k % 7);
  auto ds = SeriesOfCloses(0, closes);
  auto out = Lines(RCI_LINES);
  for (int n : {9, 30, 64, 100}) {
    CalcRCI(*ds, 1, n, n, out.data());
    for (int i = n - 1; i < int(closes.size()); ++i) {
      std::vector<int> w(closes.begin() + i - n + 1, closes.begin() + i + 1);
      ASSERT_NEAR(out[0].value[i], NaiveRci(w), 1e-9) << "n " << n << " bar " << i;
    }
  }
}

// The line as the ranking before the single-pass replay computed it: NO_VALUE outside the
// usual range of its window, the reference's value inside.
void ExpectSameAsBefore(const DispSeries& ds, int n, const IndicatorLine& got, const std::string& what) {
  std::vector<double> want(LINE_VALUE_COUNT, NO_VALUE);
  const int from = ds.DispStart - n > ds.FirstData ? ds.DispStart : ds.FirstData + n - 1;
  if (from <= ds.DispEnd) rci_reference::RciLine(ds.close, n, from, ds.DispEnd, want.data());
  ASSERT_EQ(std::memcmp(want.data(), got.value, sizeof(double) * LINE_VALUE_COUNT), 0) << what;
}

// Every window and every bar the chart may ask for, with the same bits as before: random
// walks in whole yen (ties everywhere), a few closes only (large groups, beyond the
// counting rank's 16 entries), plateaus, zero closes, distinct closes; windows from 2 to
// longer than the series (64 and 65 on either side of the counted search for the keys'
// places); each shown range computed cold, then scrolled, grown and with a close changed,
// which the kept results must notice.
TEST(Rci, SameBitsAsBeforeTable) {
  std::mt19937 rng(32);
  struct Kind {
    const char* name;
    std::function<int(int, int)> close;  // (bar, previous close)
  };
  const Kind kinds[] = {
      {"walk", [&](int, int c) { return std::max(50, c + static_cast<int>(rng() % 41) - 20); }},
      {"few closes", [&](int, int) { return 100 + static_cast<int>(rng() % 3); }},
      {"plateaus", [&](int i, int c) { return i % 40 == 0 ? c + static_cast<int>(rng() % 5) - 2 : c; }},
      {"zeros", [&](int, int) { return rng() % 3 ? static_cast<int>(rng() % 8) : 0; }},
      {"distinct", [&](int i, int) { return static_cast<int>(rng() % 1000) * 4096 + i; }},
  };
  for (const Kind& kind : kinds) {
    const int first = 3, len = 260;
    std::vector<int> closes(len);
    int c = 1000;
    for (int i = 0; i < len; ++i) closes[i] = c = kind.close(i, c);
    auto ds = SeriesOfCloses(first, closes);
    auto out = Lines(RCI_LINES);
    for (int n : {2, 3, 8, 17, 40, 64, 65, 129, len - 1, len, len + 5}) {
      const std::string what = std::string(kind.name) + " n " + std::to_string(n);
      const int last = first + len - 1;
      struct View {
        int start, end;
      } views[] = {{first, last}, {first + 150, last}, {first + 149, last - 1}, {first + 90, last - 30},
                   {first + 200, last}, {first, last}};
      for (const View& v : views) {
        ds->DispStart = v.start;
        ds->DispEnd = v.end;
        CalcRCI(*ds, 1, 12, n, out.data());
        ExpectSameAsBefore(*ds, n, out[1], what + " shown " + std::to_string(v.start));
        CalcRCI(*ds, 1, n, n, out.data());  // both lines alike
        ExpectSameAsBefore(*ds, n, out[0], what + " short");
        ExpectSameAsBefore(*ds, n, out[1], what + " long");
      }
      ds->close[last - 5] += 1;  // a changed close inside the kept windows
      CalcRCI(*ds, 1, 12, n, out.data());
      ExpectSameAsBefore(*ds, n, out[1], what + " changed close");
      ds->close[last - 5] -= 1;
    }
  }
}

// Windows over a full series, where the work is shared with a second thread and cut
// between windows (the default ones, and the longest): every bar as the reference computes
// it, for two different windows, for both lines alike (one line cut in two), for a shown range that keeps part of
// the last results (runs on both sides of the kept bars), with the work left to go on in the
// background, and after a changed close.
TEST(Rci, SameBitsAsBeforeOnLongSeries) {
  std::mt19937 rng(1000);
  std::vector<int> closes(MAX_DATE - 4);
  int c = 2500;
  for (int& x : closes) x = c = std::max(100, c + static_cast<int>(rng() % 61) - 30);
  auto ds = SeriesOfCloses(4, closes);
  auto out = Lines(RCI_LINES);
  const int last = MAX_DATE - 1;
  struct Case {
    int short_n, long_n;
  } cases[] = {{8, 12}, {999, 1000}, {1000, 1000}, {1877, 500}, {2, MAX_DATE - 4}};
  for (const Case& w : cases) {
    const std::string what = std::to_string(w.short_n) + "/" + std::to_string(w.long_n);
    struct View {
      int start, end;
    } views[] = {{4, last}, {1500, last - 300}, {1200, last}, {1200, last}};
    for (const View& v : views) {
      ds->DispStart = v.start;
      ds->DispEnd = v.end;
      CalcRCI(*ds, 1, w.short_n, w.long_n, out.data());
      ExpectSameAsBefore(*ds, w.short_n, out[0], what + " short, shown " + std::to_string(v.start));
      ExpectSameAsBefore(*ds, w.long_n, out[1], what + " long, shown " + std::to_string(v.start));
    }
    // The same left to go on in the background: complete once finished, and a second
    // computation finishes the first before it starts.
    SetRciBackground(true);
    for (const View& v : views) {
      ds->DispStart = v.start;
      ds->DispEnd = v.end;
      CalcRCI(*ds, 1, w.short_n, w.long_n, out.data());
    }
    FinishRciWork();
    SetRciBackground(false);
    ExpectSameAsBefore(*ds, w.short_n, out[0], what + " short, in the background");
    ExpectSameAsBefore(*ds, w.long_n, out[1], what + " long, in the background");
    ds->close[last - 2] += 1;
    CalcRCI(*ds, 1, w.short_n, w.long_n, out.data());
    ExpectSameAsBefore(*ds, w.short_n, out[0], what + " short, changed close");
    ExpectSameAsBefore(*ds, w.long_n, out[1], what + " long, changed close");
    ds->close[last - 2] -= 1;
  }
}

TEST(Rci, LinesAndWindows) {
  auto ds = SeriesOfCloses(3, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
  auto out = Lines(RCI_LINES);
  ASSERT_EQ(CalcRCI(*ds, 1, 8, 12, out.data()), RCI_LINES);
  ExpectLine(out[0], {10, 14, {{10, 100}, {14, 100}}}, "short");
  ExpectLine(out[1], {14, 14, {{14, 100}}}, "long");
  EXPECT_STREQ(out[0].short_label, "RCI(8)");
  EXPECT_STREQ(out[1].label, "12日");
  EXPECT_STREQ(out[1].colour, "Clr_RciLong");
  EXPECT_STREQ(out[0].title, "ＲＣＩ(順位相関係数)");

  // A window of 1 would divide by zero; it counts as 2, as does anything below.
  CalcRCI(*ds, 1, 1, -3, out.data());
  ExpectLine(out[0], {4, 14, {{4, 100}}}, "window 1");
  ExpectLine(out[1], {4, 14, {{4, 100}}}, "window -3");
  EXPECT_STREQ(out[0].short_label, "RCI(2)");
}

}  // namespace
