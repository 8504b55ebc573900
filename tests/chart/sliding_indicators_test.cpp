// The RSI, volume ratio, psychological line and DMI keep every bit of their values now that
// their loops run in branch-free passes: against the former loops, on random walks with
// unchanged days, plateaus, zero and damaged bars, stocks whose data starts late, windows
// from 1 to longer than the series and shown ranges that start anywhere.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "chart/indicators/dmi.h"
#include "chart/indicators/psycho.h"
#include "chart/indicators/rsi.h"
#include "chart/indicators/volume_ratio.h"
#include "series_fixture.h"
#include "sliding_reference.h"

namespace {

using Calc = std::function<int(const DispSeries&, int, int, IndicatorLine*)>;

void ExpectSameLines(const DispSeries& ds, int n, const Calc& now, const Calc& before, const std::string& what) {
  auto got = Lines(4), want = Lines(4);
  const int count = now(ds, 1, n, got.data());
  ASSERT_EQ(count, before(ds, 1, n, want.data())) << what;
  for (int k = 0; k < count; ++k) {
    EXPECT_EQ(got[k].from, want[k].from) << what << " line " << k;
    EXPECT_EQ(got[k].to, want[k].to) << what << " line " << k;
    ASSERT_EQ(std::memcmp(got[k].value, want[k].value, sizeof got[k].value), 0) << what << " line " << k;
  }
}

TEST(SlidingIndicators, SameBitsAsBeforeTable) {
  std::mt19937 rng(32);
  struct Kind {
    const char* name;
    std::function<FixtureBar(int, int)> bar;  // (bar, previous close)
  };
  auto walk = [&](int, int c) {
    const int close = std::max(1, c + static_cast<int>(rng() % 21) - 10);  // many unchanged days
    return FixtureBar{close + static_cast<int>(rng() % 9), close - static_cast<int>(rng() % 9), close,
                      static_cast<int>(rng() % 3000000)};
  };
  const Kind kinds[] = {
      {"walk", walk},
      {"plateaus", [&](int i, int c) { return i % 30 < 20 ? FixtureBar{c, c, c, 500} : walk(i, c); }},
      {"zero bars", [&](int i, int c) { return i % 7 == 3 ? FixtureBar{0, 0, 0, 0} : walk(i, c); }},
      {"damaged", [&](int i, int c) {
         return i % 11 == 5 ? FixtureBar{c - 50, c + 50, INT_MAX - static_cast<int>(rng() % 3), INT_MAX}
                            : walk(i, c);
       }},
  };
  const struct {
    const char* name;
    Calc now, before;
  } calcs[] = {{"RSI", CalcRSI, sliding_reference::CalcRSI},
               {"VR", CalcVR, sliding_reference::CalcVR},
               {"Psycho", CalcPsycho, sliding_reference::CalcPsycho},
               {"DMI", CalcDMI, sliding_reference::CalcDMI}};
  for (const Kind& kind : kinds) {
    const int len = 300;
    std::vector<FixtureBar> bars;
    int c = 1000;
    for (int i = 0; i < len; ++i) {
      bars.push_back(kind.bar(i, c));
      if (bars.back().close < 1000000) c = bars.back().close;  // a damaged bar does not carry on
    }
    for (int first : {0, 40}) {
      auto ds = SeriesOfBars(first, bars);
      for (int start : {first, first + 120, first + len - 1})
        for (int n : {1, 2, 9, 14, 100, len - 1, len, len + 5}) {
          ds->DispStart = start;
          for (const auto& calc : calcs)
            ExpectSameLines(*ds, n, calc.now, calc.before,
                            std::string(calc.name) + " " + kind.name + " first " + std::to_string(first) +
                                " shown from " + std::to_string(start) + " n " + std::to_string(n));
        }
    }
  }
}

}  // namespace
