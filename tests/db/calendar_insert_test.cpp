// Extending the calendar by fetched trading days: the plan (duplicates, weekends, old dates,
// the trim of a full calendar), the re-alignment of a record, and the rewrite of the whole
// database with a kill at every file step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "db/calendar_insert.h"
#include "db/database_file.h"
#include "db/packed_value.h"
#include "db/price_model.h"
#include "db/record_io.h"
#include "platform/working_folder.h"
#include "support/db_fixture.h"
#include "support/kill_points.h"
#include "support/merge_fixture.h"
#include "support/program_state.h"
#include "support/temp_dir.h"

namespace {

// Resets the shared program state on both sides of each test, since the planner and the rewrite
// read and change the global calendar.
class CalendarInsert : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
  // Fills the two globals the planner reads, nikkei_date and its length LastDate; the caller keeps
  // the list within the array's capacity.
  void UseCalendar(const std::vector<int32_t>& dates) {
    for (size_t i = 0; i < dates.size(); ++i) nikkei_date[i] = dates[i];
    LastDate = static_cast<int>(dates.size());
  }
  TempDir dir;
};

TEST_F(CalendarInsert, ThePlanLeavesOutDuplicatesWeekendsAndOldDates) {
  std::vector<int32_t> calendar = FixtureCalendar(10);  // 2026-11-26 .. 2026-12-09
  calendar.erase(calendar.begin() + 5);                  // 2026-12-03
  UseCalendar(calendar);
  // Only two of these seven are new: the day removed above (given twice) and the day after the
  // last. The rest are the last day again, a weekend, a day before the first and a date that is
  // not real.
  const int32_t fetched[] = {20261209, 20261203, 20261203, 20261205, 20261125, 20261340, 20261210};
  auto plan = std::make_unique<CalendarPlan>();
  PlanCalendarInsert(fetched, 7, plan.get());
  EXPECT_EQ(plan->added, 2);  // 12-03 once, 12-10 after the last day
  EXPECT_EQ(plan->trim, 0);
  // The 9 remaining days plus the 2 added give 11.
  EXPECT_EQ(plan->new_days, 11);
  EXPECT_EQ(plan->new_dates[5], 20261203);
  EXPECT_TRUE(plan->is_new[5]);
  EXPECT_TRUE(plan->is_new[10]);
  EXPECT_FALSE(plan->is_new[4]);
  // new_pos is indexed by old position and is_new by new position: the day at old index 5 moves to
  // new index 6, behind the reinserted day.
  EXPECT_EQ(plan->new_pos[5], 6);  // 12-04 moved one day on
}

TEST_F(CalendarInsert, AFullCalendarExtendedByThreeDaysDropsItsThreeOldest) {
  UseCalendar(FixtureCalendar(MAX_DATE));  // ends 2026-12-09 (a Wednesday)
  const int32_t fetched[] = {20261210, 20261211, 20261214};
  auto plan = std::make_unique<CalendarPlan>();
  PlanCalendarInsert(fetched, 3, plan.get());
  // With MAX_DATE days already held, three appended days push out the three oldest, so the length
  // stays MAX_DATE, old index 3 becomes 0 and old indexes 0 to 2 map to -1.
  EXPECT_EQ(plan->trim, 3);
  EXPECT_EQ(plan->new_days, MAX_DATE);
  EXPECT_EQ(plan->new_dates[0], nikkei_date[3]);
  EXPECT_EQ(plan->new_pos[0], -1);
  EXPECT_EQ(plan->new_pos[3], 0);
  auto h = std::make_unique<Hiashi>();
  FillFixtureRecord(0, MAX_DATE, h.get());
  // Taken before the realignment, which shifts the record's arrays in place.
  const uint16_t last_close = h->close[MAX_DATE - 1];
  const uint16_t day3 = h->close[3];
  RealignRecord(*plan, h.get());
  EXPECT_EQ(h->start, 0);
  EXPECT_EQ(h->close[0], day3);
  EXPECT_EQ(h->end, MAX_DATE - 1);  // it was current: it stays current
  // The old last day at MAX_DATE - 1 moves three places down to MAX_DATE - 4, and the three
  // appended days repeat its close with zero volume.
  EXPECT_EQ(h->close[MAX_DATE - 4], last_close);
  EXPECT_EQ(h->close[MAX_DATE - 1], last_close);  // the new days hold the last close
  EXPECT_EQ(h->deki[MAX_DATE - 1], 0);
}

TEST_F(CalendarInsert, ARecordEndingBeforeTheLastDayKeepsItsEnd) {
  UseCalendar(FixtureCalendar(10));
  const int32_t fetched[] = {20261210};
  auto plan = std::make_unique<CalendarPlan>();
  PlanCalendarInsert(fetched, 1, plan.get());
  auto h = std::make_unique<Hiashi>();
  FillFixtureRecord(0, 10, h.get());
  h->start = 2;
  h->end = 6;
  // Nothing is trimmed, so the indexes keep their places; the record ended at 6, before the old
  // last day 9, so it is not carried onto the appended day 10.
  RealignRecord(*plan, h.get());
  EXPECT_EQ(h->start, 2);
  EXPECT_EQ(h->end, 6);
}

TEST_F(CalendarInsert, AKillAtAnyStepLeavesTheDatabaseAsBeforeOrAsAfter) {
  std::vector<int32_t> calendar = FixtureCalendar(12);
  calendar.erase(calendar.begin() + 6);
  // A fresh calendar still holds the removed day, which becomes the single fetched day.
  const int32_t missing = FixtureCalendar(12)[6];
  WriteMergeFixture(3, calendar);
  ASSERT_TRUE(LoadMergeFixture());
  const std::string path = DataFilePath(DB_FILE);
  const uint64_t before = ContentHash(path);
  const int32_t fetched[] = {missing};
  auto plan = std::make_unique<CalendarPlan>();
  PlanCalendarInsert(fetched, 1, plan.get());
  const CalendarPlan* p = plan.get();
  // The full rewrite gives the number of kill points the loop below walks through.
  const int steps = CountSteps([p] { return RewriteForCalendar(*p) == 1; });
  ASSERT_GT(steps, 0);
  const uint64_t after = ContentHash(path);
  ASSERT_NE(after, before);
  ASSERT_EQ(LastDate, 12);
  auto h = std::make_unique<Hiashi>();
  ASSERT_EQ(ReadRecord(1, h.get()), 1);
  // The reinserted day at index 6 repeats the close at index 5, and the record, current before,
  // now ends at the new last index 11.
  EXPECT_EQ(h->close[6], h->close[5]);  // the new day holds the close before it
  EXPECT_EQ(h->end, 11);
  // Back to the old database for every kill point.
  for (int step = 1; step <= steps; ++step) {
    // Every kill point starts from a freshly written old database, checked against the first hash.
    WriteMergeFixture(3, calendar);
    ASSERT_TRUE(LoadMergeFixture());
    ASSERT_EQ(ContentHash(path), before);
    const StepRun run = RunUntilStep(step, [p] { return RewriteForCalendar(*p) == 1; });
    const uint64_t now = ContentHash(path);
    // A kill must leave either the whole old file or the whole new one, never a mix of both.
    EXPECT_TRUE(now == before || now == after) << "step " << step << " of " << steps;
    EXPECT_NE(run, StepRun::kFailed);
  }
}

}  // namespace
