/*
 * Exercises the shell's command handlers through OnCommand and the user guide lookup, with a
 * ScriptedHost recording every message box, opened file, URL and posted command. The fixture
 * registers the shell commands on a cleared table and sets up three stocks (codes 1001, 7203 and
 * 26530) with stock 0 shown. TearDown clears the table again and zeroes LastKabu and DispNum, so
 * no handler or selection carries over into the next test. The stock tests rely on that order:
 * code 7203 is index 1 and the last code is index 2.
 */
#include "shell/shell_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>

#include "db/price_model.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "shell/command_line.h"
#include "platform/diagnostics.h"
#include "shell/main_keys_port.h"
#include "chart/shown_stock.h"
#include "shell/shell_state.h"
#include "shell/user_guide.h"
#include "support/scripted_host.h"
#include "support/temp_dir.h"

namespace {

class ShellCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearCommands();
    RegisterShellCommands();
    LastKabu = 3;
    fundamental[0].code = 1001;
    fundamental[1].code = 7203;
    fundamental[2].code = 26530;  // 1A00
    DispNum = 0;
  }
  void TearDown() override {
    ClearCommands();
    LastKabu = 0;
    DispNum = 0;
  }
};

TEST_F(ShellCommands, ThirdCodeSearchShowsOnlyTheTip) {
  ScriptedHost host;
  // Static so that the captureless lambda below can count calls; it is reset on each run because
  // the static outlives the test.
  static int dialogs;
  dialogs = 0;
  OpenCodeInputDialog = [](int) { ++dialogs; };
  nCodeSearch = 0;
  // With the counter at zero, four searches open the dialog three times and show the tip box once
  // in place of a dialog.
  for (int i = 0; i < 4; ++i) OnCommand(IDM_CODE_SEARCH);
  EXPECT_EQ(dialogs, 3);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "ちょっと便利な機能");
  // Unhook the stub so a later code search cannot reach this test's lambda.
  OpenCodeInputDialog = nullptr;
}

TEST_F(ShellCommands, StockSelectionByCommandAndByCode) {
  ScriptedHost host;
  // Command 17203 selects code 7203, which sits at index 1 of the fixture's stocks.
  EXPECT_TRUE(OnCommand(17203));
  EXPECT_EQ(DispNum, 1);
  ClearPrtHistory();
  // The handler leaves the selection alone and puts its error on the second-to-last line of the
  // diagnostic history, which is why that history is cleared first.
  OnCommand(19999);  // not in the table
  EXPECT_EQ(DispNum, 1);
  EXPECT_STREQ(PrtLines[PRT_LINES - 2], "お気に入りメニュー選択Err!");
  // 1A00 lies beyond the selection range; its start option still selects it.
  StartCode = StartAshi = 0;
  // The option only records the code; PostStartCommands posts the selection and RunPosted runs it,
  // which lands on index 2.
  ParseStartOptions("-C1A00");
  PostStartCommands();
  host.RunPosted();
  EXPECT_EQ(DispNum, 2);
  StartCode = 0;
}

TEST_F(ShellCommands, HelpOpensTheGuideAndWebPageTheSite) {
  ScriptedHost host;
  OnCommand(IDM_HELP);  // from the build tree: the source's guide
  ASSERT_EQ(host.files_opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(host.files_opened[0]),
            std::filesystem::path(VURN_SOURCE_DIR) / "res/help/index.html");
  EXPECT_TRUE(host.boxes.empty());
  OnCommand(IDM_WEB_PAGE);
  EXPECT_EQ(host.urls, std::vector<std::string>{KIVORA_WEB_PAGE});
}

TEST_F(ShellCommands, GuideIsTakenFromTheFirstFolderHoldingIt) {
  TempDir dir;
  ScriptedHost host;
  std::filesystem::create_directories(dir.File("b"));
  std::ofstream(dir.File("b/index.html")) << "<html></html>";
  // Folder "a" is never created, so the search passes over it and opens the copy in "b".
  EXPECT_TRUE(OpenUserGuide({dir.File("a"), dir.File("b")}));
  EXPECT_EQ(host.files_opened, std::vector<std::string>{dir.File("b/index.html")});
  EXPECT_TRUE(host.boxes.empty());
  // Without a program for local pages the box names the file to open by hand.
  host.open_ok = false;
  EXPECT_FALSE(OpenUserGuide({dir.File("a"), dir.File("b")}));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find(dir.File("b/index.html")), std::string::npos);
}

TEST_F(ShellCommands, MissingGuideNamesWhereItWasLookedFor) {
  TempDir dir;
  ScriptedHost host;
  // Neither folder holds the guide, so nothing is opened and the one box lists both folders
  // searched.
  EXPECT_FALSE(OpenUserGuide({dir.File("a"), dir.File("b")}));
  EXPECT_TRUE(host.files_opened.empty());
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find(dir.File("a")), std::string::npos);
  EXPECT_NE(host.boxes[0].text.find(dir.File("b")), std::string::npos);
  EXPECT_NE(host.boxes[0].text.find("ヘルプ(index.html)が見つかりません"), std::string::npos);
}

}  // namespace
