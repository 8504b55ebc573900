/*
 * Tests the screening window: a list of seven pages, each holding combos bound to slots of
 * ScreCond, with the current screening group kept in ScreGroup. A page's combos are written into
 * ScreCond and into the selected group when the page is left, when the window stores, or when the
 * group changes. A closed window loads the group back into the combos when it opens again. The
 * tests also cover enabling rules between combos, validation messages, the run that fills the
 * result list and minimises the window, the layout, the group and folder dialogs, and the radar
 * image. The fixture resets settings and user data, zeroes the data arrays and sets three folder
 * names before registering the window without a parent.
 */
#include "lists/ui/screening_window.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_settings.h"
#include "db/packed_value.h"
#include "db/price_model.h"
#include "lists/screening_engine.h"
#include "lists/screening_groups.h"
#include "lists/screening_snapshot.h"
#include "lists/ui/favourite_window.h"
#include "lists/ui/list_windows.h"
#include "lists/user_data.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/diagnostics.h"
#include "platform/qt/qt_codepage.h"
#include "shell/settings.h"
#include "support/scripted_host.h"
#include "support/qt/controls.h"
#include "support/qt/list_checks.h"

namespace {

// Page, combo identifier and slot of every combo of the seven pages.
struct ComboSlot {
  // Combo identifiers repeat across pages (1230 sits on pages 2 and 4), so a combo is found by its
  // identifier only on the current page. Slots run in blocks of twenty per page: 0–11, 20–25,
  // 40–45, 60–66, 80–91, 100–103 and 120–127.
  int page, id, slot;
};
const ComboSlot kCombos[] = {
    {1, 1320, 0},   {1, 1235, 1},   {1, 1236, 2},   {1, 1321, 3},   {1, 1322, 4},   {1, 1234, 5},
    {1, 1324, 6},   {1, 1346, 7},   {1, 1227, 8},   {1, 1225, 9},   {1, 1226, 10},  {1, 1228, 11},
    {2, 1237, 20},  {2, 1230, 21},  {2, 1231, 22},  {2, 1251, 23},  {2, 1232, 24},  {2, 1352, 25},
    {3, 1241, 40},  {3, 1216, 41},  {3, 1217, 42},  {3, 1242, 43},  {3, 1218, 44},  {3, 1219, 45},
    {4, 1229, 60},  {4, 1230, 61},  {4, 1231, 62},  {4, 1232, 63},  {4, 1233, 64},  {4, 1234, 65},
    {4, 1235, 66},  {5, 1213, 80},  {5, 1239, 81},  {5, 1223, 82},  {5, 1224, 89},  {5, 1222, 83},
    {5, 1225, 90},  {5, 1226, 91},  {5, 1228, 84},  {5, 1214, 85},  {5, 1240, 86},  {5, 1241, 87},
    {5, 1215, 88},  {6, 1215, 100}, {6, 1243, 101}, {6, 1244, 102}, {6, 1216, 103}, {7, 1400, 120},
    {7, 1403, 121}, {7, 1401, 122}, {7, 1402, 123}, {7, 1404, 124}, {7, 1405, 125}, {7, 1406, 126},
    {7, 1408, 127},
};

class ScreeningWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPrtHistory();
    ResetAllSettings();
    ResetUserData();
    ClearCommands();
    MakePeriodLadder();
    std::memset(fundamental, 0, sizeof fundamental);
    std::memset(pht, 0, sizeof pht);
    std::memset(pht_value, 0, sizeof pht_value);
    std::memset(ScreCond, 0, sizeof ScreCond);
    // These folders become the choices of the folder combo 1408 on page 7.
    Group_Num = 3;
    std::strcpy(GroupName[0], "長期");
    std::strcpy(GroupName[1], "短期");
    std::strcpy(GroupName[2], "監視");
    // Registered without a main window here; the search test registers again with one.
    RegisterScreeningWindow(nullptr, nullptr);
  }
  void TearDown() override {
    // Deletes the windows rather than toggling them, so no window outlives the test whatever state
    // the test left.
    delete OpenScreeningWindow();
    delete OpenResultList();
    ClearCommands();
    LastKabu = 0;
    std::memset(ScreCond, 0, sizeof ScreCond);
    ResetAllSettings();
    ResetUserData();
  }
  // IDM_SCREENING toggles the window, so it is only sent when no window is open; otherwise it
  // would close one.
  ScreeningWindow* Open() {
    if (!OpenScreeningWindow()) OnCommand(IDM_SCREENING);
    return OpenScreeningWindow();
  }
};

TEST_F(ScreeningWindowTest, CommandOpensAndClosesTheWindow) {
  EXPECT_EQ(CommandCheckState(IDM_SCREENING), 0);
  ASSERT_TRUE(OnCommand(IDM_SCREENING));
  ScreeningWindow* w = OpenScreeningWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), u"SCREMAIN"_qs);
  EXPECT_EQ(w->windowTitle(), u"株式銘柄スクリーニング"_qs);
  EXPECT_EQ(CommandCheckState(IDM_SCREENING), 1);
  const QString rows[] = {u"基本分類"_qs, u"収益性"_qs, u"割安感"_qs, u"トレンド"_qs,
                          u"天井･底"_qs, u"その他"_qs, u"出来高・信用・お気に入り"_qs};
  QTableWidget* list = Control<QTableWidget>(w, 1274);
  // One row per page, in page order.
  ASSERT_EQ(list->rowCount(), 7);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(list->item(r, 0)->text(), rows[r]);
  EXPECT_EQ(w->Page(), 1);
  EXPECT_EQ(w->PagePanel()->objectName(), u"SCRESUB1"_qs);
  // The group combo 1283 shows the name of the selected group.
  EXPECT_EQ(Control<QComboBox>(w, 1283)->currentText(), u"標準のスクリーニング"_qs);
  for (int id : {1347, 1273, 1275, 2}) EXPECT_NE(Control<QPushButton>(w, id), nullptr) << id;
  // The page list switches pages.
  list->selectRow(3);
  EXPECT_EQ(w->Page(), 4);
  EXPECT_EQ(w->PagePanel()->objectName(), u"SCRESUB4"_qs);
  // The fields on page 4 show the configured moving-average periods.
  EXPECT_EQ(Control<QLineEdit>(w, 1349)->text(), QString::number(DayMoveAve[0]));
  EXPECT_EQ(Control<QLineEdit>(w, 1354)->text(), QString::number(MonthMoveAve[1]));
  ASSERT_TRUE(OnCommand(IDM_SCREENING));
  EXPECT_EQ(OpenScreeningWindow(), nullptr);
  EXPECT_EQ(CommandCheckState(IDM_SCREENING), 0);
}

TEST_F(ScreeningWindowTest, EveryPageRoundTripsItsSlots) {
  ScreeningWindow* w = Open();
  // Each page has exactly its combos, each with its slot's choices; the last choice of
  // each goes into its slot when the page is left.
  for (int p = 1; p <= 7; ++p) {
    SCOPED_TRACE(p);
    w->ShowPage(p);
    ASSERT_EQ(w->Page(), p);
    size_t on_page = 0;
    for (const ComboSlot& c : kCombos) {
      if (c.page != p) continue;
      ++on_page;
      QComboBox* combo = w->Combo(c.id);
      ASSERT_NE(combo, nullptr) << c.id;
      // Choice 0 takes index 0, so a slot whose largest choice is m has m + 1 entries.
      EXPECT_EQ(combo->count(), ScreSlotMaxChoice(c.slot) + 1) << c.slot;
      // The last entry of each combo stores the slot's largest choice, which is checked in both
      // ScreCond and group 0 below.
      combo->setCurrentIndex(combo->count() - 1);
    }
    // Counts every combo on the panel, so a stray combo fails the test as surely as a missing one.
    EXPECT_EQ(w->PagePanel()->findChildren<QComboBox*>().size(), on_page);
  }
  w->ShowPage(1);  // stores page 7
  for (const ComboSlot& c : kCombos) {
    EXPECT_EQ(ScreCond[c.slot], ScreSlotMaxChoice(c.slot)) << c.slot;
    EXPECT_EQ(ScreGroup[0].cond[c.slot], ScreSlotMaxChoice(c.slot)) << c.slot;
  }
  // The UserRole flag of a page row is true when any of that page's slots is nonzero.
  for (int p = 0; p < 7; ++p) EXPECT_TRUE(w->PageList()->item(p, 0)->data(Qt::UserRole).toBool()) << p;
  EXPECT_EQ(ScreCond[12], 0);  // slots no combo edits stay 0

  // Loading: the group's slots show in the combos of every page.
  delete w;
  for (const ComboSlot& c : kCombos) ScreGroup[0].cond[c.slot] = 1;
  std::memset(ScreCond, 0, sizeof ScreCond);
  w = Open();
  for (int p = 1; p <= 7; ++p) {
    w->ShowPage(p);
    for (const ComboSlot& c : kCombos) {
      if (c.page == p) {
        EXPECT_EQ(w->Combo(c.id)->currentIndex(), 1) << c.id;
      }
    }
  }
}

TEST_F(ScreeningWindowTest, EnablingRules) {
  ScreeningWindow* w = Open();
  w->ShowPage(2);
  w->Combo(1237)->setCurrentIndex(2);  // ROE 上位 5%
  EXPECT_FALSE(w->Combo(1230)->isEnabled());
  EXPECT_FALSE(w->Combo(1231)->isEnabled());
  EXPECT_TRUE(w->Combo(1232)->isEnabled());
  w->Combo(1237)->setCurrentIndex(0);
  EXPECT_TRUE(w->Combo(1230)->isEnabled());
  EXPECT_TRUE(w->Combo(1231)->isEnabled());
  w->Combo(1352)->setCurrentIndex(3);  // a yield range end
  EXPECT_FALSE(w->Combo(1251)->isEnabled());
  w->Combo(1352)->setCurrentIndex(0);
  EXPECT_TRUE(w->Combo(1251)->isEnabled());
  // A page opens with everything enabled, whatever it holds.
  w->Combo(1237)->setCurrentIndex(1);
  w->ShowPage(1);
  w->ShowPage(2);
  EXPECT_EQ(w->Combo(1237)->currentIndex(), 1);
  EXPECT_TRUE(w->Combo(1230)->isEnabled());

  w->ShowPage(7);
  // Moving to 3 and back to 0 shows that index 0 disables the three dependent combos after a
  // change.
  w->Combo(1400)->setCurrentIndex(3);
  w->Combo(1400)->setCurrentIndex(0);
  for (int id : {1403, 1401, 1402}) EXPECT_FALSE(w->Combo(id)->isEnabled()) << id;
  w->Combo(1400)->setCurrentIndex(1);
  for (int id : {1403, 1401, 1402}) EXPECT_TRUE(w->Combo(id)->isEnabled()) << id;
  w->Combo(1405)->setCurrentIndex(4);
  EXPECT_FALSE(w->Combo(1404)->isEnabled());
  w->Combo(1405)->setCurrentIndex(0);
  EXPECT_TRUE(w->Combo(1404)->isEnabled());
}

TEST_F(ScreeningWindowTest, ValidationLinesInOneBoxAndNoRun) {
  ScriptedHost host;
  LastKabu = 1;
  pht[0].valid = 1, pht[0].end = PHT_LAST;
  ScreeningWindow* w = Open();
  // Price range with the upper end below the lower end: the first of the two errors.
  w->Combo(1227)->setCurrentIndex(6);  // price from 500円
  w->Combo(1225)->setCurrentIndex(2);  // to 100円
  w->ShowPage(5);
  w->Combo(1222)->setCurrentIndex(1);  // RSI buy and sell
  w->Combo(1225)->setCurrentIndex(1);
  host.Answer(IDOK, "スクリーニング条件エラー");
  // Button 1275 runs the search; both errors appear as lines of one box, each ending in a newline.
  Control<QPushButton>(w, 1275)->click();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "株価の大小関係を訂正してください。\nRSIの売りと買いを同時に検索は出来ません。\n");
  EXPECT_EQ(OpenResultList(), nullptr);
  // A failed validation neither opens the result list nor minimises the window.
  EXPECT_FALSE(w->isMinimized());
}

uint16_t P(int v) { return Value_to_Packed(v); }

TEST_F(ScreeningWindowTest, SearchListsWhatTheEngineFinds) {
  ScriptedHost host;
  LastKabu = 5;
  for (int s = 0; s < LastKabu; ++s) {
    // Codes fall as s rises (8000, 7900, … 7600), so listing by code reverses stock order. Even
    // stocks are in market 1, and prices run 200, 400, … 1000.
    fundamental[s].code = 8000 - 100 * s;
    fundamental[s].tani = 100;
    fundamental[s].market = s % 2 ? 2 : 1;
    for (int w = 0; w < PHT_DAYS; ++w) pht[s].close[w] = pht[s].high[w] = pht[s].low[w] = P(200 * (s + 1));
    pht[s].valid = 1, pht[s].end = PHT_LAST;
  }
  ++PhtGeneration;
  QWidget main;
  main.show();
  // Registered again so that the window gets this widget as its parent.
  RegisterScreeningWindow(&main, nullptr);
  ScreeningWindow* w = Open();
  w->Combo(1320)->setCurrentIndex(1);  // 東証プライム
  w->Combo(1225)->setCurrentIndex(7);  // up to 1000円
  Control<QPushButton>(w, 1275)->click();
  // Stocks 0 (200円), 2 (600円) and 4 (1000円, the upper end counts) are in market 1;
  // listed by code, in the result list.
  ASSERT_NE(OpenResultList(), nullptr);
  EXPECT_EQ(Control<QLineEdit>(OpenResultList(), 1102)->text(), u"3"_qs);
  // Stocks 4, 2 and 0 have codes 7600, 7800 and 8000, in ascending code order.
  EXPECT_EQ(KensakuList[0], 4);
  EXPECT_EQ(KensakuList[1], 2);
  EXPECT_EQ(KensakuList[2], 0);
  EXPECT_EQ(KensakuList[3], -1);
  // The engine's check of a single stock agrees with the list, using the conditions the run
  // stored.
  for (int s = 0; s < LastKabu; ++s) EXPECT_EQ(ScreeningPasses(s, ScreCond), s % 2 == 0) << s;
  EXPECT_TRUE(w->isMinimized());
  EXPECT_EQ(ScreGroup[0].cond[0], 1);  // the run stored first
  // It goes down alone: a window of its own, which a window manager minimises without the
  // main window (a dialog would take its owner and every window over it along).
  EXPECT_EQ(w->windowType(), Qt::Window);
  EXPECT_EQ(w->parentWidget(), &main);
  EXPECT_FALSE(main.isMinimized());
  // Putting the hits away brings it back.
  ASSERT_NE(OpenResultList(), nullptr);
  OpenResultList()->close();
  // The closed result list is deleted through a deferred delete, so pending deletions are run
  // before it is checked as gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenResultList(), nullptr);
  EXPECT_FALSE(w->isMinimized());
  delete w;
}

// One size for every page, with the buttons where they were and each page whole in it; the
// page list shows all seven rows, and Tab leaves it.
TEST_F(ScreeningWindowTest, OneSizeForEveryPageAndEveryPageInTheList) {
  ScreeningWindow* w = Open();
  // Lets the layout settle before sizes and positions are measured.
  QCoreApplication::processEvents();
  QTableWidget* list = w->PageList();
  for (int r = 0; r < 7; ++r)
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(r, 0)))) << "row " << r;
  const QSize size = w->size();
  QPushButton* search = Control<QPushButton>(w, 1275);
  const QPoint search_at = search->mapTo(w, QPoint());
  // Ends on page 1, so the first page is also checked after the window has shown the others.
  for (int p : {2, 3, 4, 5, 6, 7, 1}) {
    SCOPED_TRACE(p);
    w->ShowPage(p);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), size);
    EXPECT_EQ(search->mapTo(w, QPoint()), search_at);
    const QWidget* panel = w->PagePanel();
    EXPECT_GE(panel->width(), panel->sizeHint().width());
    EXPECT_GE(panel->height(), panel->sizeHint().height());
    // The panel must lie wholly inside its parent, not just be large enough.
    EXPECT_TRUE(panel->parentWidget()->rect().contains(panel->geometry()));
  }
  ExpectTabLeavesList(list);
}

// The favourites' folder dialog and the screening's group dialog: one order of buttons, OK
// the default.
TEST_F(ScreeningWindowTest, FolderAndGroupDialogsOrderTheirButtonsAlike) {
  ScreeningWindow* w = Open();
  ScreeningGroupDialog group(w);
  TyumokuGroupDialog folder(nullptr);
  for (QDialog* d : std::initializer_list<QDialog*>{&group, &folder}) {
    SCOPED_TRACE(d->objectName().toStdString());
    d->show();
    QList<QPushButton*> buttons = d->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [d](QPushButton* a, QPushButton* b) { return a->mapTo(d, QPoint()).x() < b->mapTo(d, QPoint()).x(); });
    QStringList texts;
    for (QPushButton* b : buttons) texts << b->text();
    EXPECT_EQ(texts, (QStringList{u"新規追加"_qs, u"OK"_qs, u"削除"_qs, u"キャンセル"_qs}));
    // Control 1 is OK and is the default button.
    EXPECT_TRUE(Control<QPushButton>(d, 1)->isDefault());
    d->hide();
  }
}

TEST_F(ScreeningWindowTest, ClearAllThenGroupSwitchStoresTheZeros) {
  ScriptedHost host;
  ScreGroupNum = 2;
  std::strcpy(ScreGroup[1].name, "二番");
  // Slot 8 belongs to combo 1227 on page 1, so it shows index 3. Slot 40 is on page 3, so that
  // row's flag is set.
  ScreGroup[0].cond[8] = 3;
  ScreGroup[0].cond[40] = 1;
  ScreeningWindow* w = Open();
  EXPECT_EQ(w->Combo(1227)->currentIndex(), 3);
  ASSERT_EQ(w->GroupCombo()->count(), 2);
  EXPECT_TRUE(w->PageList()->item(2, 0)->data(Qt::UserRole).toBool());
  // Button 1273 clears every combo and page flag, but the group keeps its values until something
  // stores.
  Control<QPushButton>(w, 1273)->click();
  EXPECT_EQ(w->Combo(1227)->currentIndex(), 0);
  EXPECT_EQ(ScreGroup[0].cond[8], 3);  // not yet stored
  EXPECT_FALSE(w->PageList()->item(2, 0)->data(Qt::UserRole).toBool());
  // Switching group stores the cleared combos into group 0 before group 1 loads.
  w->GroupChosen(1);
  EXPECT_EQ(ScreGroupSelect, 1);
  EXPECT_EQ(ScreGroup[0].cond[8], 0);
  EXPECT_EQ(ScreGroup[0].cond[40], 0);
}

TEST_F(ScreeningWindowTest, PageFlagsAndRadar) {
  ScreGroup[0].cond[40] = 1;  // PER 上位 on page 3
  ScreeningWindow* w = Open();
  for (int p = 0; p < 7; ++p) EXPECT_EQ(w->PageList()->item(p, 0)->data(Qt::UserRole).toBool(), p == 2) << p;
  const QImage& img = w->Radar()->Image();
  const int v[6] = {30, 30, 46, 30, 30, 30};
  // The shape is computed for the window's image size, so the pixels below can be picked relative
  // to its centre and corners.
  const RadarShape r = ScreRadarShape(img.width(), img.height(), v);
  // Inside page 1's area (right of the centre, above the axis) and page 3's (towards 120 degrees).
  EXPECT_EQ(QColor(img.pixel(r.centre.x + 6, r.centre.y - 1)), QColor(255, 51, 0));
  EXPECT_EQ(QColor(img.pixel(r.centre.x - 5, r.centre.y - 11)), QColor(255, 153, 0));
  // Beyond the points the hexagon is white, inside a black outline.
  EXPECT_EQ(QColor(img.pixel(r.corner[0].x - 6, r.corner[0].y - 1)), QColor(255, 255, 255));
  const int mx = (r.corner[0].x + r.corner[1].x) / 2, my = (r.corner[0].y + r.corner[1].y) / 2;
  bool outline = false;
  // Allows one pixel either side of the edge's midpoint, so rounding of the drawn line does not
  // fail the check.
  for (int dx = -1; dx <= 1; ++dx) outline |= QColor(img.pixel(mx + dx, my)) == QColor(0, 0, 0);
  EXPECT_TRUE(outline);
}

TEST_F(ScreeningWindowTest, GroupDialog) {
  ScriptedHost host;
  ScreeningWindow* w = Open();
  w->Combo(1227)->setCurrentIndex(2);
  w->Store();  // as "グループの整理" does before the dialog opens
  {
    ScreeningGroupDialog dlg(w);
    EXPECT_EQ(dlg.objectName(), u"SCREENING_GROUP"_qs);
    EXPECT_EQ(dlg.Field()->text(), u"標準のスクリーニング"_qs);
    // A new group first stores the current combos into the old group, then selects the new one,
    // whose combos start at 0.
    dlg.NewGroup();
    EXPECT_EQ(ScreGroup[0].cond[8], 2);  // stored before the new group
    EXPECT_EQ(dlg.Field()->text(), u"新しいスクリーニンググループ 2"_qs);
    EXPECT_EQ(dlg.TextLine()->text(), u"以下のグループを作成しました。名前は変更できます。"_qs);
    EXPECT_EQ(w->GroupCombo()->count(), 2);
    EXPECT_EQ(w->GroupCombo()->currentIndex(), 1);
    EXPECT_EQ(w->Combo(1227)->currentIndex(), 0);
    // The newline in the name becomes a space when OK stores it.
    dlg.Field()->setText(u"出来高急増\n[Proxy]"_qs);
    dlg.Ok();
  }
  EXPECT_STREQ(ScreGroup[1].name, "出来高急増 [Proxy]");
  EXPECT_EQ(w->GroupCombo()->itemText(1), u"出来高急増 [Proxy]"_qs);
  {
    ScreeningGroupDialog dlg(w);
    host.Answer(IDOK, "グループの削除");
    // The deletion is confirmed through the queued answer; the group goes and the window loads
    // group 0 again.
    dlg.Delete();
    EXPECT_EQ(host.boxes.back().text, "「出来高急増 [Proxy]」を削除しますか？");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  EXPECT_EQ(w->GroupCombo()->count(), 1);
  EXPECT_EQ(w->Combo(1227)->currentIndex(), 2);  // group 0 again
}

TEST_F(ScreeningWindowTest, FolderBeyondTheFoldersIsDroppedOnPageSeven) {
  // Slot 127 belongs to the folder combo on page 7; value 3 refers to a folder beyond the two left
  // once Group_Num drops.
  ScreGroup[0].cond[127] = 3;
  ScreeningWindow* w = Open();
  Group_Num = 2;  // a folder went meanwhile
  w->ShowPage(7);
  // The combo offers Group_Num + 1 entries, and the value out of range falls back to 0 in both the
  // combo and ScreCond.
  EXPECT_EQ(w->Combo(1408)->count(), 3);
  EXPECT_EQ(w->Combo(1408)->currentIndex(), 0);
  EXPECT_EQ(ScreCond[127], 0);
}

}  // namespace
