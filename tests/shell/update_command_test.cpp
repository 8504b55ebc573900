#include "shell/update_command.h"

#include <gtest/gtest.h>

#include "chart/chart_repaint.h"
#include "db/database_file.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "net/download_settings.h"
#include "support/db_fixture.h"
#include "support/program_state.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

int g_feature_runs;
int g_busy_seen;

// Copies fBusy at the moment the feature runs, so a test can check the flag was set during the run
// and cleared after it.
void Feature() {
  ++g_feature_runs;
  g_busy_seen = fBusy;
}

class UpdateCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ClearCommands();
    RegisterUpdateCommands();
    g_feature_runs = 0;
    g_busy_seen = 0;
  }
  // nHttpCount and LatestTime are set by the access-warning test, so they are zeroed here as well
  // as the general state.
  void TearDown() override {
    UnregisterUpdateFeatures();
    nHttpCount = 0;
    LatestTime = 0;
    ClearCommands();
    ResetProgramState();
  }
  TempDir dir;
};

TEST_F(UpdateCommand, RefusedInTheSampleModeWithFBusyClear) {
  ScriptedHost host;
  fSampleDB = 1;
  EXPECT_FALSE(RunUpdateCommand(Feature, true));
  EXPECT_EQ(g_feature_runs, 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "警告");
  EXPECT_EQ(fBusy, 0);
}

TEST_F(UpdateCommand, RunsBusyThenReloadsRepaintsAndScrollsToTheEnd) {
  WriteFixtureDatabase(3, 10);
  ScriptedHost host;
  ASSERT_TRUE(VURN_file_in(-1, 0));
  int repaints = ChartRepaintRequests();
  EXPECT_TRUE(RunUpdateCommand(Feature, true));
  EXPECT_EQ(g_feature_runs, 1);
  EXPECT_EQ(g_busy_seen, 1);
  EXPECT_EQ(fBusy, 0);
  EXPECT_EQ(ChartRepaintRequests(), repaints + 1);
  EXPECT_EQ(host.posted, std::vector<int>{IDM_POST_KEY});
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(UpdateCommand, DecliningTheAccessWarningLeavesFBusyClear) {
  ScriptedHost host;
  // The portal rests (a hundred and one requests just now): the warning is asked and declined.
  nHttpCount = 101;
  LatestTime = host.now;
  // Starts at -1 so the check fails if no box was ever shown, instead of passing on an untouched
  // zero.
  int busy_during_warning = -1;
  host.on_box = [&](const ShownBox&) { busy_during_warning = fBusy; };
  host.Answer(IDNO);
  OnCommand(IDM_BACKFILL);
  EXPECT_EQ(busy_during_warning, 0);
  EXPECT_EQ(fBusy, 0);
  EXPECT_EQ(host.boxes.size(), 1u);
}

}  // namespace
