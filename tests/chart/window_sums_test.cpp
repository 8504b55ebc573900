// The window sums that the ADX and the MACD signal average: the same bits as adding each
// window's values one by one from 0.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "chart/indicator_common.h"

namespace {

TEST(WindowSums, SameBitsAsOneWindowAtATime) {
  std::mt19937 rng(32);
  std::uniform_real_distribution<double> spread(-1e6, 1e6);
  std::vector<double> x(600);
  for (size_t k = 0; k < x.size(); ++k) {
    // Magnitudes far apart, so that another order of additions would round differently;
    // zeros, negative zeros and repeats.
    x[k] = k % 11 == 0 ? 0.0 : k % 13 == 0 ? -0.0 : spread(rng) * (k % 3 == 0 ? 1e-9 : 1);
    if (k % 17 == 0 && k > 0) x[k] = x[k - 1];
  }
  struct Case {
    int n, from, to;
  } const cases[] = {{1, 0, 599}, {2, 1, 599}, {9, 8, 599}, {14, 30, 40}, {14, 13, 13}, {300, 299, 599}, {600, 599, 599}, {5, 10, 9}};
  for (const Case& c : cases) {
    std::vector<double> want(x.size(), 7.0), got(x.size(), 7.0);
    for (int i = c.from; i <= c.to; ++i) {
      double s = 0;
      for (int k = i - c.n + 1; k <= i; ++k) s += x[k];
      want[i] = s;
    }
    WindowSums(x.data(), c.n, c.from, c.to, got.data());
    EXPECT_EQ(std::memcmp(want.data(), got.data(), sizeof(double) * x.size()), 0) << c.n << " " << c.from << " " << c.to;
  }
}

}  // namespace
