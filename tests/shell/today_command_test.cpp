// Command 40082: the dialog's result decides whether the day file is merged; the timed
// download merges unattended.
#include "shell/today_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/database_file.h"
#include "net/today_download.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "shell/update_command.h"
#include "shell/update_port.h"
#include "support/db_fixture.h"
#include "support/program_state.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

// What the stubbed download dialog returns: 0 stands for no day file written, 1 for a file
// written.
int g_dialog_result;
std::string g_merged;
int g_merges, g_unattended;

// Stands in for the database merge, recording how often it ran, which path it got and whether it
// ran unattended.
int Merge(const std::string& path, bool unattended) {
  ++g_merges;
  g_merged = path;
  g_unattended = unattended;
  return 1;
}

// The feature as command 40082 runs it, with the test's merge in place of the database's.
void TodayFeature() { TodayDownloadCommand(UpdateDialogPort.today_download, Merge); }

class TodayCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ClearCommands();
    RegisterUpdateCommands();
    g_merges = 0;
    g_unattended = -1;
    g_merged.clear();
    // Like the real dialog, the stub leaves the day file's path in WebDayFileName, and that path
    // is what the merge receives.
    UpdateDialogPort.today_download = [] {
      std::strcpy(WebDayFileName, "data/y261210.txt");
      return g_dialog_result;
    };
  }
  void TearDown() override {
    // Resets the timed-download flag so that a later test does not merge unattended.
    UnregisterUpdateFeatures();
    fTimedDownload = 0;
    ClearCommands();
    ResetProgramState();
  }
  TempDir dir;
};

TEST_F(TodayCommand, MergesOnlyAfterADayFileWasWritten) {
  WriteFixtureDatabase(3, 10);
  ScriptedHost host;
  // Reads the database header first, so the update command has a loaded database to work on.
  ASSERT_TRUE(VURN_file_in(-1, 0));
  g_dialog_result = 0;
  RunUpdateCommand(TodayFeature, true);
  EXPECT_EQ(g_merges, 0);
  g_dialog_result = 1;
  RunUpdateCommand(TodayFeature, true);
  EXPECT_EQ(g_merges, 1);
  EXPECT_EQ(g_merged, "data/y261210.txt");
  EXPECT_EQ(g_unattended, 0);
  // With the timed download flag set, the same command passes unattended as true to the merge.
  fTimedDownload = 1;
  RunUpdateCommand(TodayFeature, true);
  EXPECT_EQ(g_unattended, 1);
  // The update command has cleared the busy flag once it returns.
  EXPECT_EQ(fBusy, 0);
}

TEST_F(TodayCommand, RefusedInTheSampleMode) {
  ScriptedHost host;
  // In the sample database the command is refused with a box, even though the dialog would report
  // a written file.
  fSampleDB = 1;
  g_dialog_result = 1;
  OnCommand(IDM_TODAY_DOWNLOAD);
  EXPECT_EQ(g_merges, 0);
  ASSERT_EQ(host.boxes.size(), 1u);
}

}  // namespace
