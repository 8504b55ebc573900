// Start-up to the first chart: `Vurn --screenshot` (offscreen) timed from the process start
// to its end, on a full-size database with its screening snapshot, the same without the
// snapshot (a first start, or any start after a screenshot run), and the 20-stock sample
// (whose start also lays out, draws and pictures the sample's notice box, so its figure is
// no start-up of the chart alone and has no goal of its own); beside a bare Qt window of the main window's size writing the same PNG (the picture the
// program drew of that database, so compressing it costs the same), in the same run.
// Each run's peak memory (maximum resident size) is the counter peak_MB. The environment
// variable VURN_PROGRAM names another build of the program to time (an older one, say).
// The repetitions of the cases are interleaved, so a change in the machine's load touches
// every case alike.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "bench_support.h"
#include "db/database_file.h"
#include "db/master_file.h"
#include "db/packed_value.h"
#include "db/price_model.h"
#include "db/sample_data.h"
#include "lists/screening_snapshot.h"
#include "platform/working_folder.h"

extern char** environ;

namespace {

constexpr int kStocks = 4000;  // listed stocks of a full database (slots: MAX_KABU)

// A deterministic walk per stock, so that every record holds a chart worth drawing.
void FillRecord(int n, Hiashi* h, const Fundamental& f) {
  h->code = f.code;
  h->flag = f.flag;
  h->start = n % 7 == 0 ? 1500 : 0;  // some stocks listed later
  h->end = MAX_DATE - 1;
  uint32_t seed = 2463534242u + static_cast<uint32_t>(n) * 7919u;
  int32_t close = 500 + (n * 37) % 4500;
  for (int d = h->start; d <= h->end; ++d) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    close += static_cast<int32_t>(seed % 41) - 20;
    if (close < 50) close = 50;
    const int32_t swing = 1 + close / 50;
    h->open[d] = Value_to_Packed(close - swing / 2);
    h->high[d] = Value_to_Packed(close + swing);
    h->low[d] = Value_to_Packed(close - swing);
    h->close[d] = Value_to_Packed(close);
    h->deki[d] = Value_to_Packed(static_cast<int32_t>(1000 * (1 + seed % 500)));
    h->margin_sell[d] = Value_to_Packed(static_cast<int32_t>(100 * (seed % 300)));
    h->margin_buy[d] = Value_to_Packed(static_cast<int32_t>(100 * (seed % 700)));
  }
}

// The folders of the three cases, written once: the sample, a full database (vurn.tag,
// vurn.hy3 of kStocks stocks over MAX_DATE days) with its snapshot, and the same database
// without a snapshot (the files linked, not copied). No run touches any file of another:
// copying the snapshot back before a run left its writing to the run that followed.
class StartupFolders {
 public:
  StartupFolders() {
    sample_ = root_.path() + "/sample";
    full_ = root_.path() + "/full";
    std::filesystem::create_directory(sample_);
    std::filesystem::create_directory(full_);
    if (WriteSampleData(sample_) != 0) std::abort();

    SetCurrentDir(full_.c_str());
    std::vector<int32_t> dates(MAX_DATE);
    BuildTradingCalendar(SAMPLE_END_BEFORE, MAX_DATE, dates.data());
    static std::vector<Fundamental> entries(MAX_KABU);
    for (int n = 0; n < kStocks; ++n) {
      Fundamental& f = entries[static_cast<size_t>(n)];
      f.code = n < 3 ? 1001 + n : 1300 + n;
      std::snprintf(f.name, sizeof f.name, "銘柄%d", n);
      std::snprintf(f.company, sizeof f.company, "会社%d", n);
      std::snprintf(f.industry, sizeof f.industry, "%s", IndustryName[n % INDUSTRY_COUNT]);
      f.market = 1 + n % 3;
      f.tani = n < 3 ? 1 : 100;
      f.flag = FLAG_DAILY_DOWNLOAD;
    }
    if (WriteTag(DataFilePath(TAG_FILE), kStocks, 20261201, entries.data()) != 0) std::abort();
    DbImage image;
    image.header = DbHeader{DB_VERSION, MAX_KABU, MAX_DATE, MAX_DATE, kStocks};
    image.dates = dates.data();
    image.filled = kStocks;
    image.fill = [](int n, Hiashi* h) { FillRecord(n, h, entries[static_cast<size_t>(n)]); };
    if (WriteDatabaseImage(DataFilePath(DB_FILE), image) != 0) std::abort();

    // The snapshot as the program saves it at the end of a normal run.
    if (!LoadTag() || !VURN_file_in(-1, DB_IN_HEADER) || !VURN_file_in(-1, DB_IN_CALENDAR)) std::abort();
    RebuildAllPht(false);
    if (!SavePhtFile()) std::abort();
    full_without_ = root_.path() + "/full-without-snapshot";
    std::filesystem::create_directory(full_without_);
    for (const char* file : {TAG_FILE, DB_FILE})
      std::filesystem::create_hard_link(full_ + "/" + file, full_without_ + "/" + file);
  }
  // The program's picture of a database, as raw pixels for the baseline to show.
  void MakeReferencePicture(const std::string& png, const std::string& ppm);
  std::string Reference() const { return root_.path() + "/reference.ppm"; }
  std::string SampleReference() const { return root_.path() + "/reference-sample.ppm"; }
  const std::string& sample() const { return sample_; }
  const std::string& full(bool snapshot) const { return snapshot ? full_ : full_without_; }

 private:
  BenchWorkFolder root_{"vurn-startup-bench"};
  std::string sample_, full_, full_without_;
};

void StartupFolders::MakeReferencePicture(const std::string& png, const std::string& ppm) {
  QImage picture;
  if (!picture.load(QString::fromStdString(png), "PNG") ||
      !picture.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(ppm), "PPM"))
    std::abort();
  std::filesystem::remove(png);
}

StartupFolders& Folders() {
  static StartupFolders folders;
  return folders;
}

std::string Program() {
  const char* other = std::getenv("VURN_PROGRAM");
  return other && *other ? other : VURN_PROGRAM;
}

struct RunResult {
  bool ok = false;
  double seconds = 0;
  double peak_mb = 0;
};

// Runs the program in the folder, its output thrown away; the wall time from the spawn to
// the end, and the peak resident size the kernel counted for it.
RunResult RunProgram(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  RunResult r;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return r;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

void Report(benchmark::State& state, const RunResult& r, const std::string& png) {
  std::error_code ec;
  if (!r.ok || !std::filesystem::exists(png, ec)) {
    state.SkipWithError("the run failed or wrote no picture");
    return;
  }
  std::filesystem::remove(png, ec);
  state.SetIterationTime(r.seconds);
  state.counters["peak_MB"] = r.peak_mb;
}

// Baseline: a bare Qt main window of the same size writes its PNG, of the full database's
// picture; and of the sample's, whose picture compresses less well, for the sample's start.
void BareWindowShot(benchmark::State& state, const std::string& reference) {
  const std::string folder = Folders().sample();
  for (auto _ : state)
    Report(state, RunProgram({BARE_WINDOW_PROGRAM, "x.png", "760x580", reference}, folder), folder + "/x.png");
}
void BM_BareWindowShot(benchmark::State& state) { BareWindowShot(state, Folders().Reference()); }
void BM_BareWindowShotSample(benchmark::State& state) { BareWindowShot(state, Folders().SampleReference()); }

void RunVurn(benchmark::State& state, const std::string& folder) {
  const std::string snapshot = folder + "/" + PHT_FILE;
  std::error_code ec;
  const bool had_snapshot = std::filesystem::exists(snapshot, ec);
  for (auto _ : state) {
    Report(state, RunProgram({Program(), "--screenshot", "x.png"}, folder), folder + "/x.png");
    // A screenshot run saves nothing: the snapshot it found stays, a missing one stays missing.
    if (std::filesystem::exists(snapshot, ec) != had_snapshot)
      state.SkipWithError("the screenshot run changed the screening snapshot file");
  }
}

void BM_StartupFullWithSnapshot(benchmark::State& state) { RunVurn(state, Folders().full(true)); }
void BM_StartupFullWithoutSnapshot(benchmark::State& state) { RunVurn(state, Folders().full(false)); }
void BM_StartupSample(benchmark::State& state) { RunVurn(state, Folders().sample()); }

// Runs of 30 to 60 ms on a shared machine: with nine runs a case's median still moved by several
// per cent from one run of the benchmark to the next.
constexpr int kRepetitions = 21;
#define STARTUP_BENCHMARK(f) \
  BENCHMARK(f)->Iterations(1)->Repetitions(kRepetitions)->UseManualTime()->ReportAggregatesOnly()->Unit(benchmark::kMillisecond)
STARTUP_BENCHMARK(BM_BareWindowShot);
STARTUP_BENCHMARK(BM_BareWindowShotSample);
STARTUP_BENCHMARK(BM_StartupFullWithSnapshot);
STARTUP_BENCHMARK(BM_StartupFullWithoutSnapshot);
STARTUP_BENCHMARK(BM_StartupSample);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The folders and the reference picture first: no part of any case.
  StartupFolders& folders = Folders();
  if (!RunProgram({Program(), "--screenshot", "x.png"}, folders.full(true)).ok) std::abort();
  folders.MakeReferencePicture(folders.full(true) + "/x.png", folders.Reference());
  if (!RunProgram({Program(), "--screenshot", "x.png"}, folders.sample()).ok) std::abort();
  folders.MakeReferencePicture(folders.sample() + "/x.png", folders.SampleReference());
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
