#include "chart/overlays/kakakutai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "series_fixture.h"

namespace {

TEST(Kakakutai, HighEqualsLowGoesWhollyToItsBand) {
  // Bands of 2 from 100: 105 lies in band 2 only, 111 in band 5 only.
  auto ds = SeriesOfBars(0, {{105, 105, 105, 50}, {111, 111, 111, 30}, {105, 105, 105, 5}});
  KakakutaiBands k;
  CalcKakakutai(*ds, 100, 140, &k);
  EXPECT_EQ(k.height, 2);
  for (int b = 0; b < KAKAKUTAI_BANDS; ++b)
    EXPECT_EQ(k.band[b], b == 2 ? 55 : b == 5 ? 30 : 0) << b;
  EXPECT_EQ(k.largest, 55);
}

TEST(Kakakutai, BarAcrossBands) {
  // 103 ... 108 over bands [102,104], [104,106], [106,108]: 2, 3 and 3 of its 6 prices.
  auto ds = SeriesOfBars(0, {{108, 103, 105, 600}});
  KakakutaiBands k;
  CalcKakakutai(*ds, 100, 140, &k);
  EXPECT_DOUBLE_EQ(k.band[1], 200);
  EXPECT_DOUBLE_EQ(k.band[2], 300);
  EXPECT_DOUBLE_EQ(k.band[3], 300);
  EXPECT_DOUBLE_EQ(k.band[4], 100);  // bounds are inclusive: the high 108 also lies in [108,110]
  EXPECT_EQ(k.band[0] + k.band[5], 0);
  EXPECT_EQ(k.largest, 300);
  EXPECT_EQ(KakakutaiLineLength(k, 1, 1060), 666);
  EXPECT_EQ(KakakutaiLineLength(k, 2, 1060), 1000);
  EXPECT_EQ(KakakutaiLineLength(k, 0, 1060), 0);
  EXPECT_EQ(KakakutaiLineLength(k, 2, 40), 0);     // narrower than the label margin
  EXPECT_EQ(KakakutaiLineY(k, 1, 500, 0.5), 494);  // band middle 103
}

TEST(Kakakutai, OnlyShownBarsAndDegenerateRanges) {
  auto ds = SeriesOfBars(0, {{110, 110, 110, 1000}, {120, 120, 120, 7}});
  ds->DispStart = 1;
  KakakutaiBands k;
  CalcKakakutai(*ds, 120, 120, &k);  // one price: a range of 0
  EXPECT_EQ(k.height, 0);
  EXPECT_EQ(k.band[0], 7);
  EXPECT_EQ(k.band[19], 7);
  EXPECT_EQ(KakakutaiLineY(k, 3, 300, 0), 300);  // no scale: 1 price unit per pixel

  // A damaged bar (high below low) still spreads over its range.
  auto bad = SeriesOfBars(0, {{103, 108, 105, 600}});
  CalcKakakutai(*bad, 100, 140, &k);
  EXPECT_DOUBLE_EQ(k.band[2], 300);
}

// Every bar against every band, as the bands were totalled before the search for the
// bands a bar reaches: the reference for the test below.
void KakakutaiBefore(const DispSeries& ds, int min_low, int max_high, double* band) {
  const double f = (static_cast<double>(max_high) - min_low) / KAKAKUTAI_BANDS;
  for (int b = 0; b < KAKAKUTAI_BANDS; ++b) band[b] = 0;
  for (int i = std::max(ds.DispStart, ds.FirstData); i <= ds.DispEnd; ++i) {
    double lo = ds.low[i], hi = ds.high[i];
    if (hi < lo) std::swap(lo, hi);
    const double v = ds.deki[i];
    for (int b = 0; b < KAKAKUTAI_BANDS; ++b) {
      const double bl = min_low + b * f, bh = min_low + (b + 1) * f;
      double t = bl <= lo && lo <= bh ? lo : 0;
      double u = bl <= hi && hi <= bh ? hi : 0;
      if (lo < bl && hi > bh) {
        u = bh;
        t = bl;
      }
      if (t + u != 0) band[b] += ((u != 0 ? u : bh) - (t != 0 ? t : bl) + 1) / (hi - lo + 1) * v;
    }
  }
}

// The same totals to the last bit: bars inside, across, on the bounds of and outside the
// price range, damaged bars (high below low), empty days (all 0), zero volumes; price
// ranges whose bands are not whole numbers, of height 0, upside down and huge.
TEST(Kakakutai, SameBitsAsBeforeTable) {
  std::mt19937 rng(32);
  std::vector<FixtureBar> bars;
  for (int i = 0; i < 600; ++i) {
    const int lo = 80 + static_cast<int>(rng() % 200), hi = lo + static_cast<int>(rng() % (i % 7 == 0 ? 90 : 12));
    FixtureBar b{hi, lo, lo, static_cast<int>(rng() % 5000)};
    if (i % 23 == 0) std::swap(b.high, b.low);  // damaged
    if (i % 31 == 0) b = {0, 0, 0, 0};           // no trading
    if (i % 37 == 0) b.volume = 0;
    bars.push_back(b);
  }
  auto ds = SeriesOfBars(0, bars);
  struct Range {
    int min_low, max_high;
  } const ranges[] = {{100, 140}, {80, 300}, {97, 263}, {150, 150}, {300, 80}, {0, 7}, {-50, 2000000000}, {120, 121}};
  for (const Range& r : ranges)
    for (int start : {0, 250}) {
      ds->DispStart = start;
      double want[KAKAKUTAI_BANDS];
      KakakutaiBefore(*ds, r.min_low, r.max_high, want);
      KakakutaiBands got;
      CalcKakakutai(*ds, r.min_low, r.max_high, &got);
      EXPECT_EQ(std::memcmp(want, got.band, sizeof want), 0) << r.min_low << " ... " << r.max_high << " from " << start;
    }
}

}  // namespace
