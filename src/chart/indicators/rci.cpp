#include "chart/indicators/rci.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "chart/indicator_common.h"

// The ranking follows the selection sort exactly, but without its n^2 search. The sort
// takes the closes from the highest down; within one close it takes the entries in the
// order of the places they hold when that close's turn comes, and none of them moves
// during that turn. So the sort is replayed place by place: the entry taken at place p is
// the next of its close's group by place, and the entry standing at p moves to the place
// it leaves. The order by close comes from a sorted list kept across the sliding windows.
//
// How equal closes end up depends on every swap before their turn, so a window's distance
// is not a small change of the previous window's: a window whose equal closes the swaps may
// have reordered is replayed in one pass, up to the last such group.
// What the chart asks for again (a repaint, a scroll step, today's close updated) is taken
// from the last result for the windows whose closes are the same. Work of more than some
// 60 µs (a line over most of the series, the largest windows over a wide chart) is cut
// between windows and shared with a second thread, which waits between such works; a paint
// fills the chart's background before it takes its own share.

namespace {

// Places and dates are below MAX_DATE and fit 16 bits, which keeps the work arrays in the
// first-level cache.
using Index = uint16_t;
static_assert(MAX_DATE <= 65536);

// The sort key of a bar: higher closes first, then earlier bars.
uint64_t KeyOf(int32_t close, int bar) {
  const uint32_t order = ~(static_cast<uint32_t>(close) ^ 0x80000000u);
  return static_cast<uint64_t>(order) << 32 | static_cast<uint32_t>(bar);
}
uint32_t CloseOrder(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
int BarOf(uint64_t key) { return static_cast<int>(static_cast<uint32_t>(key)); }

struct RciWork {
  uint64_t key[MAX_DATE];  // the window's bars in sort order
  Index at[MAX_DATE];      // per place: the date position of the entry standing there
  Index loc[MAX_DATE];     // per date position: the place its entry stands at
  Index held[MAX_DATE];    // one group's places, in the group's key order
  Index taken[MAX_DATE];   // the same places in the order the sort takes them
};

// Puts the m places in ascending order into out. Groups are small (a few equal closes in a
// window): counting each place's rank avoids the branches of a comparison sort.
void OrderPlaces(const Index* in, int m, Index* out) {
  if (m > 16) {
    std::copy(in, in + m, out);
    std::sort(out, out + m);
    return;
  }
  for (int k = 0; k < m; ++k) {
    int rank = 0;
    for (int j = 0; j < m; ++j) rank += in[j] < in[k];
    out[rank] = in[k];
  }
}

// Sum of squared differences between date position and place over the places 0 ... end - 1
// after the sort of the window b0 ... b0 + n - 1, whose keys w.key holds in order; end is n or
// the end of a group of equal closes.
int64_t RankDistance(int b0, int n, int end, RciWork& w) {
  // Every entry at its date position; stored in place, as a copy would cost a call for the
  // short windows.
  for (int i = 0; i < n; ++i) w.at[i] = w.loc[i] = static_cast<Index>(i);
  const uint64_t* key = w.key;
  int64_t dist = 0;
  // The entry taken at place p stood at q; the entry standing at p goes there.
  auto take = [&w, &dist](int p, int q, int date) {
    const Index front = w.at[p];
    w.at[q] = front;
    w.loc[front] = static_cast<Index>(q);
    const int64_t d = date - p;
    dist += d * d;
  };
  for (int r = 0; r < end;) {
    const uint32_t close = CloseOrder(key[r]);
    const int date = BarOf(key[r]) - b0;
    // A group of equal closes is in date order, and only an entry dated before the group's
    // first place can have been moved on from its date. So an entry dated at or after its
    // own place, or a single close, is taken from where it stands; so are, one by one in key
    // order, the entries of a group whose first entry is not dated before its place.
    const bool group = r + 1 < n && CloseOrder(key[r + 1]) == close;
    if (!((date < r) & group)) {
      take(r, w.loc[date], date);
      ++r;
      continue;
    }
    // The first entry of a group whose entries may have been reordered: they are taken in
    // the order of the places they hold now.
    int m = 2;
    while (r + m < n && CloseOrder(key[r + m]) == close) ++m;
    for (int k = 0; k < m; ++k) w.held[k] = w.loc[BarOf(key[r + k]) - b0];
    OrderPlaces(w.held, m, w.taken);
    for (int k = 0; k < m; ++k) {
      const int q = w.taken[k];
      take(r + k, q, w.at[q]);
    }
    r += m;
  }
  return dist;
}

double RciValue(int64_t dist, int n) {
  const double nn = n;
  return ((1 - 6 * static_cast<double>(dist) / (nn * (nn * nn - 1))) * (-100) + 100) * 0.5;
}

// One work area for the chart's thread and one for the helper thread of a long computation
// (about 40 KB each).
RciWork& Work(int thread = 0) {
  static RciWork w[2];
  return w[thread];
}

// The numbers of keys of the sorted list key[0 ... count - 1] below a and below b: counted
// together without branches in a short list, searched in a long one.
void KeysBelow(const uint64_t* key, int count, uint64_t a, uint64_t b, int* below_a, int* below_b) {
  if (count > 64) {
    *below_a = static_cast<int>(std::lower_bound(key, key + count, a) - key);
    *below_b = static_cast<int>(std::lower_bound(key, key + count, b) - key);
    return;
  }
  int na = 0, nb = 0;
  for (int r = 0; r < count; ++r) {
    na += key[r] < a;
    nb += key[r] < b;
  }
  *below_a = na;
  *below_b = nb;
}

// The window of n bars ending at bar i: its keys sorted afresh.
void SortWindow(const int32_t* close, int n, int i, uint64_t* key) {
  const int b0 = i - n + 1;
  for (int r = 0; r < n; ++r) key[r] = KeyOf(close[b0 + r], b0 + r);
  std::sort(key, key + n);
}

// The sorted keys of the window ending at bar i made from those of its neighbour, the
// window ending at bar i - 1 (rightwards: the oldest bar leaves, bar i comes in) or at bar
// i + 1 (leftwards: bar i + 1 leaves, bar i - n + 1 comes in).
void SlideWindow(const int32_t* close, int n, int i, bool rightwards, uint64_t* key) {
  const int out = rightwards ? i - n : i + 1, in = rightwards ? i : i - n + 1;
  const uint64_t gone = KeyOf(close[out], out), k = KeyOf(close[in], in);
  int g = 0, p = 0;
  KeysBelow(key, n, gone, k, &g, &p);
  p -= gone < k;  // its place once the old key has left
  if (p >= g)
    std::copy(key + g + 1, key + p + 1, key + g);
  else
    std::copy_backward(key + p, key + g, key + g + 1);
  key[p] = k;
}

// The distance of the window b0 ... b0 + n - 1, whose keys w.key holds in order.
//
// An entry not yet taken stands at its date as long as its date lies at or after the place
// being filled: only the entry standing at that place, or the one taken, moves. So when a
// group of equal closes has its turn at place r and none of its entries is dated before r,
// every entry of it stands at its date, and the sort takes them in date order, which is their
// key order: such a group, like any single close, ends in key order. Only the groups with an
// entry dated before their first place need the sort replayed, and only up to the end of the
// last of them; past it every entry's place is its key order's.
int64_t WindowDistance(int b0, int n, RciWork& w) {
  const uint64_t* key = w.key;
  // The end of the last group to replay, looked for from the back.
  int end = 0;
  for (int j = n - 1; j > 0; --j) {
    const uint32_t close = CloseOrder(key[j]);
    if (CloseOrder(key[j - 1]) != close) continue;
    int r = j - 1;  // the group's first place
    while (r > 0 && CloseOrder(key[r - 1]) == close) --r;
    if (BarOf(key[r]) - b0 < r) {
      end = j + 1;
      break;
    }
    j = r;
  }
  int64_t dist = end > 0 ? RankDistance(b0, n, end, w) : 0;
  for (int j = end; j < n; ++j) {
    const int64_t d = BarOf(key[j]) - b0 - j;
    dist += d * d;
  }
  return dist;
}

// The value of the window ending at bar i, whose keys w.key holds in order.
double WindowValue(int n, int i, RciWork& w) { return RciValue(WindowDistance(i - n + 1, n, w), n); }

// value[i] for i = from ... to; every window lies inside the array. Each window's value
// depends on its closes only, so a run may be cut anywhere and walked either way.
void RciRun(const int32_t* close, int n, int from, int to, double* value, RciWork& w) {
  for (int i = from; i <= to; ++i) {
    if (i == from) SortWindow(close, n, i, w.key);
    else SlideWindow(close, n, i, true, w.key);
    value[i] = WindowValue(n, i, w);
  }
}

// The last line computed for one window length: the closes it read and its values.
struct RciMemo {
  int n = 0;
  int from = 0, to = -1;
  int32_t close[MAX_DATE];
  double value[MAX_DATE];
};

// The windows still to compute: value[from ... to] with a window of n.
struct RciTask {
  const int32_t* close;
  int n, from, to;
  double* value;
  int64_t Cost() const { return static_cast<int64_t>(to - from + 1) * n; }
};

// Takes the bars whose windows hold the same closes as last time from the memo and adds the
// runs left to compute to tasks; returns their number (0 to 2). A changed close (today's bar
// updated) leaves the windows that end before it as they were.
int PlanLine(const RciMemo& memo, const int32_t* close, int n, int from, int to, double* value, RciTask* tasks) {
  int a = 1, b = 0;  // bars taken from the memo
  if (memo.n == n && memo.from <= memo.to) {
    a = std::max(from, memo.from);
    b = std::min(to, memo.to);
    if (a <= b) {
      const int lo = a - n + 1;
      const int changed = lo + static_cast<int>(std::mismatch(memo.close + lo, memo.close + b + 1, close + lo).first -
                                               (memo.close + lo));
      b = std::min(b, changed - 1);
    }
  }
  int count = 0;
  if (a <= b) {
    std::copy(memo.value + a, memo.value + b + 1, value + a);
    if (from < a) tasks[count++] = {close, n, from, a - 1, value};
    if (b < to) tasks[count++] = {close, n, b + 1, to, value};
  } else {
    tasks[count++] = {close, n, from, to, value};
  }
  return count;
}

void KeepLine(RciMemo& memo, const int32_t* close, int n, int from, int to, const double* value) {
  const int lo = from - n + 1;
  memo.n = n;
  memo.from = from;
  memo.to = to;
  std::copy(close + lo, close + to + 1, memo.close + lo);
  std::copy(value + from, value + to + 1, memo.value + from);
}

void RunTasks(const RciTask* tasks, int count, RciWork& w) {
  for (int t = 0; t < count; ++t) RciRun(tasks[t].close, tasks[t].n, tasks[t].from, tasks[t].to, tasks[t].value, w);
}

// Below this many window entries (about 60 µs of work, as long as the second thread may
// take to wake) sharing gains nothing.
constexpr int64_t SHARED_COST = 20000;

// Long work shared between the chart's thread and a second thread: each window's value
// depends on its closes only, so the values are the same whichever thread computes them.
// The second thread takes the windows of each run from its left end, the chart's thread from
// its right end (and the runs in the opposite order), a few at a time, until the two meet:
// each thread slides its own sorted list along, so a run costs at most two full sorts, and
// neither thread is left waiting for more than a few windows of the other. The lines and the
// memos are complete only once FinishRciWork has returned.
// A run to a cache line of its own: the two threads take from their runs at once.
struct alignas(64) SharedRun {
  RciTask task;
  // The windows not yet taken: first (high half) to last (low half, signed), none when
  // first > last.
  std::atomic<uint64_t> untaken;
};

uint64_t PackRange(int first, int last) {
  return static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32 | static_cast<uint32_t>(last);
}

// Takes windows from one end of the run into a ... b: false when none is left. About 2000
// window entries (5 to 10 µs of work) at a time, and at least 8 windows: the two cores
// exchange the range seldom enough that passing it costs little, and often enough that
// neither waits long for the other at the end.
bool TakeWindows(SharedRun& run, int n, bool from_left, int* a, int* b) {
  const int most = std::max(8, 2048 / n);
  uint64_t ends = run.untaken.load();
  for (;;) {
    const int lo = static_cast<int32_t>(ends >> 32), hi = static_cast<int32_t>(ends & 0xFFFFFFFFu);
    if (lo > hi) return false;
    const int take = std::min(most, hi - lo + 1);
    *a = from_left ? lo : hi - take + 1;
    *b = from_left ? lo + take - 1 : hi;
    const uint64_t rest = from_left ? PackRange(lo + take, hi) : PackRange(lo, hi - take);
    if (run.untaken.compare_exchange_weak(ends, rest)) return true;
  }
}

struct SharedWork {
  SharedRun runs[2 * RCI_LINES];
  int count = 0;
  void TakeRuns(bool from_left, RciWork& w) {
    for (int k = 0; k < count; ++k) {
      SharedRun& run = runs[from_left ? k : count - 1 - k];
      const RciTask t = run.task;  // read once: the other thread takes from the same line
      int last = -1;               // the window w.key holds
      int a = 0, b = 0;
      while (TakeWindows(run, t.n, from_left, &a, &b)) {
        for (int j = 0; j <= b - a; ++j) {
          const int i = from_left ? a + j : b - j;
          if (last == i + (from_left ? -1 : 1)) SlideWindow(t.close, t.n, i, from_left, w.key);
          else SortWindow(t.close, t.n, i, w.key);
          t.value[i] = WindowValue(t.n, i, w);
          last = i;
        }
      }
    }
  }
};

// The second thread: started at the first shared work, it then waits for the next instead of
// being started for each (a start costs about as much as a short line). Work it has not
// taken yet when the chart's thread has done every window is withdrawn, so a late wake-up
// never holds the chart up.
class Helper {
 public:
  // Offers the runs of `work` to the second thread. Without a thread to be had, nobody takes
  // them, and the chart's thread does them all.
  void Offer(SharedWork* work) {
    if (!thread_) {
      try {
        thread_ = new std::thread([this] { Serve(); });
      } catch (const std::system_error&) {
        return;
      }
      owner_ = getpid();
    }
    work_ = work;
    state_.store(kOffered, std::memory_order_release);
    state_.notify_one();
  }

  // Once the chart's thread has taken its share: withdraws the offer, or waits for the
  // windows the second thread is computing.
  void Settle() {
    uint32_t s = kOffered;
    if (state_.compare_exchange_strong(s, kIdle, std::memory_order_acq_rel)) return;
    while (state_.load(std::memory_order_acquire) == kTaken) state_.wait(kTaken, std::memory_order_acquire);
  }

  // At the end, once its last windows are done. A forked process has no such thread to
  // wait for: the object is left as it is there.
  ~Helper() {
    if (!thread_ || owner_ != getpid()) return;
    Settle();
    state_.store(kStop, std::memory_order_release);
    state_.notify_one();
    thread_->join();
    delete thread_;
  }

 private:
  enum : uint32_t { kIdle, kOffered, kTaken, kStop };

  void Serve() {
    for (;;) {
      uint32_t s = state_.load(std::memory_order_acquire);
      if (s == kStop) return;
      if (s == kOffered && state_.compare_exchange_strong(s, kTaken, std::memory_order_acq_rel)) {
        work_->TakeRuns(true, Work(1));
        state_.store(kIdle, std::memory_order_release);
        state_.notify_one();
        continue;
      }
      state_.wait(s, std::memory_order_acquire);
    }
  }

  std::atomic<uint32_t> state_{kIdle};
  SharedWork* work_ = nullptr;
  std::thread* thread_ = nullptr;
  pid_t owner_ = 0;
};

// What is left once every window is computed: keeping the lines in the memos, and the
// line computed once for two equal windows copied to the other.
struct LinesToKeep {
  const int32_t* close = nullptr;
  int window[RCI_LINES] = {}, from[RCI_LINES] = {}, to = 0;
  bool computed[RCI_LINES] = {};
  IndicatorLine* out = nullptr;
};

RciMemo& Memo(int k) {
  static RciMemo memo[RCI_LINES];
  return memo[k];
}

SharedWork g_shared;
Helper g_helper;  // after g_shared: gone first at the end
bool g_background = false;  // CalcRCI may return with long work going on
bool g_pending = false;     // lines whose work is started and not finished
LinesToKeep g_keep;

// Sets the second thread on the tasks; false when the work is too short to share, and the
// tasks are to be run here.
bool StartShared(const RciTask* tasks, int count) {
  int64_t total = 0;
  for (int t = 0; t < count; ++t) total += tasks[t].Cost();
  static const bool two_cores = std::thread::hardware_concurrency() >= 2;
  if (total < SHARED_COST || !two_cores) return false;
  g_shared.count = count;
  for (int t = 0; t < count; ++t) {
    g_shared.runs[t].task = tasks[t];
    g_shared.runs[t].untaken = PackRange(tasks[t].from, tasks[t].to);
  }
  g_helper.Offer(&g_shared);
  return true;
}

void KeepLines(const LinesToKeep& keep) {
  for (int k = 0; k < RCI_LINES; ++k)
    if (keep.computed[k]) KeepLine(Memo(k), keep.close, keep.window[k], keep.from[k], keep.to, keep.out[k].value);
  if (keep.computed[0] && keep.window[1] == keep.window[0])
    std::copy(keep.out[0].value + keep.from[0], keep.out[0].value + keep.to + 1, keep.out[1].value + keep.from[0]);
}

}  // namespace

void SetRciBackground(bool on) { g_background = on; }

void FinishRciWork() {
  if (!g_pending) return;
  g_shared.TakeRuns(false, Work(0));
  g_helper.Settle();
  g_pending = false;
  KeepLines(g_keep);
}

double RciOfWindow(const int32_t* close, int n) {
  RciWork& w = Work(0);
  for (int r = 0; r < n; ++r) w.key[r] = KeyOf(close[r], r);
  std::sort(w.key, w.key + n);
  return RciValue(WindowDistance(0, n, w), n);
}

int CalcRCI(const DispSeries& ds, int ashi, int short_n, int long_n, IndicatorLine* out) {
  FinishRciWork();
  LinesToKeep keep;
  keep.close = ds.close;
  keep.out = out;
  keep.window[0] = ClampWindow(short_n, 2);
  keep.window[1] = ClampWindow(long_n, 2);
  const char* colours[RCI_LINES] = {"Clr_RciShort", "Clr_RciLong"};
  const SeriesSpan sp = SpanOf(ds);
  keep.to = sp.end;
  RciTask tasks[2 * RCI_LINES];
  int count = 0;
  for (int k = 0; k < RCI_LINES; ++k) {
    const int N = keep.window[k];
    IndicatorLine* line = &out[k];
    BeginLine(line, LineKind::Rci, "ＲＣＩ(順位相関係数)", colours[k], LINE_PANE, PEN_SOLID, 1, k);
    SetLineText(line->label, "%2d%s", N, AshiUnitWord(ashi));
    SetLineText(line->short_label, "RCI(%d)", N);
    if (sp.empty) continue;
    const int start = UsualStart(sp, N);
    SetLineRange(line, start, sp.end);
    if (start > sp.end) continue;
    if (k == 1 && N == keep.window[0]) continue;  // both windows alike: the long line is the short one
    keep.from[k] = start;
    keep.computed[k] = true;
    count += PlanLine(Memo(k), ds.close, N, start, sp.end, line->value, tasks + count);
  }
  if (StartShared(tasks, count)) {
    g_keep = keep;
    g_pending = true;
    if (!g_background) FinishRciWork();
  } else {
    RunTasks(tasks, count, Work(0));
    KeepLines(keep);
  }
  return RCI_LINES;
}
