/*
 * Tests the stock-list windows: the ranking window, the search result list, the code and name
 * input dialogs, and the keys and commands that open them. The fixture fills four stocks whose
 * closes are all 500 except the last one, sets the ranking choices and registers the windows.
 * Tests drive the windows through OnCommand, MainOnChar and controls found by identifier, while a
 * ScriptedHost records message boxes and the clipboard. A modal dialog blocks the call that opens
 * it, so it is answered from a zero-delay timer that is queued before that call.
 */
#include "lists/ui/list_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

#include "chart/shown_stock.h"
#include "db/packed_value.h"
#include "db/price_model.h"
#include "lists/favourite_add.h"
#include "lists/list_settings.h"
#include "lists/screening_engine.h"
#include "lists/screening_snapshot.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/diagnostics.h"
#include "platform/qt/qt_codepage.h"
#include "platform/qt/report_list_model.h"
#include "shell/main_keys.h"
#include "shell/main_keys_port.h"
#include "shell/shell_commands.h"
#include "support/db_fixture.h"
#include "support/program_state.h"
#include "support/scripted_host.h"
#include "support/qt/controls.h"
#include "support/qt/list_checks.h"

namespace {

// Reads the display text through the model, so the check sees what the view shows rather than what
// the window stores.
QString Cell(QTableView* v, int row, int col) { return v->model()->index(row, col).data().toString(); }

// The selection is cleared first so that each call leaves exactly the given rows selected; every
// select adds a whole row and emits the selection change the windows react to.
void SelectRows(QTableView* v, std::initializer_list<int> rows) {
  v->clearSelection();
  for (int r : rows)
    v->selectionModel()->select(v->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The text of each favourites' add dialog the list windows opened, closed unanswered.
std::vector<QString> g_add_dialogs;
// Must be called right before the click that opens the dialog, because the timer only fires inside
// the dialog's modal loop. If no modal widget is up, it does nothing and g_add_dialogs stays
// unchanged.
void CloseTheAddDialog() {
  QTimer::singleShot(0, [] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d) return;
    EXPECT_EQ(d->objectName(), u"TYUMOKU_TUIKA"_qs);
    g_add_dialogs.push_back(Control<QLabel>(d, 1236)->text());
    d->close();
  });
}

class ListWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ClearCommands();
    std::memset(pht, 0, sizeof pht);
    std::memset(pht_value, 0, sizeof pht_value);
    // Four stocks, each with a flat close of 500 except at position 49. With the ranking choices
    // below, this gives 550 → 10.00, 525 → 5.00, 510 → 2.00 and 500 → 0.00.
    LastKabu = 4;
    LastDate = 60;
    // The last day's date, which the ranking window shows as month and day in control 1091.
    nikkei_date[59] = 20261209;
    const char* names[] = {"トヨタ自動車", "ソニーＧ", "任天堂", "ＡＢＣマート"};
    const int closes[] = {550, 500, 525, 510};
    for (int s = 0; s < LastKabu; ++s) {
      fundamental[s].code = 7201 + s;
      fundamental[s].tani = 100;
      fundamental[s].market = 1;
      std::strcpy(fundamental[s].name, names[s]);
      for (int w = 0; w < PHT_DAYS; ++w) pht[s].close[w] = Value_to_Packed(500);
      pht[s].close[49] = Value_to_Packed(closes[s]);
    }
    JuniParameter[0] = JuniParameter[1] = 0;
    JuniParameter[2] = 1;
    JuniParameter[3] = 0;
    RegisterListWindows(nullptr, nullptr, nullptr);
    OpenCodeInputDialog = OpenCodeInput;  // as the main window connects the keys
    g_add_dialogs.clear();
    // Starts at 0 so that a later nonzero value proves a selection or search showed a stock.
    DispNum = 0;
  }
  // The ranking window is closed through its toggle and the result list is deleted. Clearing
  // OpenCodeInputDialog keeps later tests from reaching this fixture's hook.
  void TearDown() override {
    if (OpenRankingWindow()) ToggleRankingWindow();
    delete OpenResultList();
    OpenCodeInputDialog = nullptr;
    ClearCommands();
    ResetProgramState();
  }
};

TEST_F(ListWindows, RankingByCommandWithKeysOrdersAndCopy) {
  ScriptedHost host;
  // The command toggles the window: this call opens it, and the second call further down closes
  // it.
  ASSERT_TRUE(OnCommand(IDM_RANKING));
  RankingWindow* w = OpenRankingWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), u"JUNI_LIST"_qs);
  EXPECT_EQ(w->windowTitle(), u"ランキング"_qs);
  EXPECT_EQ(CommandCheckState(IDM_RANKING), 1);
  EXPECT_EQ(Control<QLineEdit>(w, 1091)->text(), u"12/ 9"_qs);
  QTableView* list = Control<QTableView>(w, 1092);
  ASSERT_EQ(list->model()->rowCount(), 4);
  // Rows are sorted by value, from high to low: 7201 (10.00), 7203 (5.00), 7204 (2.00), 7202
  // (0.00).
  EXPECT_EQ(Cell(list, 0, 0), u"1"_qs);
  EXPECT_EQ(Cell(list, 0, 1), u"   10.00"_qs);
  EXPECT_EQ(Cell(list, 0, 2), u"7201"_qs);
  EXPECT_EQ(Cell(list, 0, 3), u"トヨタ自動車"_qs);
  EXPECT_EQ(Cell(list, 1, 2), u"7203"_qs);

  // "下位" reverses; key 0 forces "---"; another key switches back to "上位".
  QComboBox* order = Control<QComboBox>(w, 1200);
  QComboBox* key = Control<QComboBox>(w, 1199);
  // Index 1 is "下位", so 7202, with the lowest value, comes first.
  order->setCurrentIndex(1);
  EXPECT_EQ(Cell(list, 0, 2), u"7202"_qs);
  // Key 0 has no value, so ranks show "--" and values show "----".
  key->setCurrentIndex(0);
  EXPECT_EQ(order->currentText(), u"---"_qs);
  EXPECT_EQ(Cell(list, 0, 0), u"--"_qs);
  EXPECT_EQ(Cell(list, 3, 1), u"----"_qs);
  key->setCurrentIndex(1);
  EXPECT_EQ(order->currentText(), u"上位"_qs);

  // Selecting a row shows its stock.
  SelectRows(list, {1});
  // Row 1 is 7203, which is stock 2.
  EXPECT_EQ(DispNum, 2);

  // Button 40030 copies every row with tab-separated cells and CRLF line ends, in CP932; FromCp932
  // turns the result back into text for the comparison.
  Control<QPushButton>(w, 40030)->click();
  EXPECT_EQ(FromCp932(host.clipboard).toStdString(),
            u"1\t   10.00\t7201\tトヨタ自動車\r\n2\t    5.00\t7203\t任天堂\r\n3\t    2.00\t7204\tＡＢＣマート\r\n"
            u"4\t    0.00\t7202\tソニーＧ\r\n"_qs.toStdString());

  // The favourites' add dialog takes one row by its code, several through SelectCode.
  CloseTheAddDialog();
  Control<QPushButton>(w, 1042)->click();
  // Rows 0 and 2 are 7201 and 7204. Here SelectCode holds them in order with -1 after them, unlike
  // the result list, where each code sits at its row's index.
  SelectRows(list, {0, 2});
  CloseTheAddDialog();
  Control<QPushButton>(w, 1042)->click();
  EXPECT_EQ(g_add_dialogs, (std::vector<QString>{u"任天堂(7203)をお気に入りに追加します。"_qs,
                                                 u"選択された 2 銘柄を、全てお気に入りに追加します。"_qs}));
  EXPECT_EQ(SelectCode[0], 7201);
  EXPECT_EQ(SelectCode[1], 7204);
  EXPECT_EQ(SelectCode[2], -1);

  // Closing keeps the choices.
  ASSERT_TRUE(OnCommand(IDM_RANKING));
  EXPECT_EQ(OpenRankingWindow(), nullptr);
  EXPECT_EQ(CommandCheckState(IDM_RANKING), 0);
  // The chosen key and order survive the window closing.
  EXPECT_EQ(JuniParameter[2], 1);
  EXPECT_EQ(JuniParameter[3], 0);
}

TEST_F(ListWindows, ResultListRowsSelectionAndFavourites) {
  ScriptedHost host;
  // -1 marks an unused entry; the three hits are stocks 3, 1 and 2, in that order.
  std::fill(std::begin(KensakuList), std::end(KensakuList), -1);
  KensakuList[0] = 3;
  KensakuList[1] = 1;
  KensakuList[2] = 2;
  ShowResultList();
  ResultListWindow* w = OpenResultList();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), u"KENSAKUKEKA_LIST"_qs);
  EXPECT_EQ(Control<QLineEdit>(w, 1102)->text(), u"3"_qs);
  QTableView* list = Control<QTableView>(w, 1101);
  EXPECT_EQ(Cell(list, 0, 0), u"7204"_qs);
  EXPECT_EQ(Cell(list, 0, 1), u"ＡＢＣマート"_qs);
  // Row 2 is stock 2.
  SelectRows(list, {2});
  EXPECT_EQ(DispNum, 2);
  // Several rows: the codes go to the rows' own slots.
  SelectRows(list, {0, 2});
  CloseTheAddDialog();
  Control<QPushButton>(w, 1042)->click();
  EXPECT_EQ(g_add_dialogs, std::vector<QString>{u"選択された 2 銘柄を、全てお気に入りに追加します。"_qs});
  // Rows 0 and 2 are selected, so index 1 stays -1.
  EXPECT_EQ(SelectCode[0], 7204);
  EXPECT_EQ(SelectCode[1], -1);
  EXPECT_EQ(SelectCode[2], 7203);
  SelectRows(list, {1});
  CloseTheAddDialog();
  Control<QPushButton>(w, 1042)->click();
  EXPECT_EQ(g_add_dialogs.back(), u"ソニーＧ(7202)をお気に入りに追加します。"_qs);
  Control<QPushButton>(w, 40030)->click();
  // The result list copies only the code and name of each row.
  EXPECT_EQ(FromCp932(host.clipboard), u"7204\tＡＢＣマート\r\n7202\tソニーＧ\r\n7203\t任天堂\r\n"_qs);
}

// Long names and the ranking's widest figures show whole, also in a larger font; Tab
// leaves the list.
TEST_F(ListWindows, RankingAndResultShowEveryCellWholeAndLetTabOut) {
  ScriptedHost host;
  std::strcpy(fundamental[3].name, "日本電信電話ホールディングス");
  for (int s = 0; s < LastKabu; ++s) pht[s].volume[49] = Value_to_Packed(12345678);
  JuniParameter[2] = 4;  // 売買代金: some 6,000億円 each
  std::fill(std::begin(KensakuList), std::end(KensakuList), -1);
  KensakuList[0] = 3;
  ShowResultList();
  ASSERT_TRUE(OnCommand(IDM_RANKING));
  for (QWidget* w : std::initializer_list<QWidget*>{OpenResultList(), OpenRankingWindow()}) {
    // Checks that every cell of the window shows whole and that Tab moves the focus out of the
    // list.
    ExpectListWindowWholeAndTabbable(w);
  }
}

TEST_F(ListWindows, CodeInputClosesAtTheFourthCharacter) {
  ScriptedHost host;
  // The second argument is put into the field as the first character.
  CodeInputDialog dlg(nullptr, 7);
  EXPECT_EQ(dlg.objectName(), u"CODE_INPUT"_qs);
  QLineEdit* field = Control<QLineEdit>(&dlg, 1002);
  EXPECT_EQ(field->text(), u"7"_qs);
  field->setText(u"720"_qs);
  // Three characters leave the dialog open, so it has no result yet.
  EXPECT_EQ(dlg.result(), 0);
  field->setText(u"7203"_qs);
  // The fourth character accepts at once; 7203 is stock 2.
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(DispNum, 2);

  // A code that matches no stock still closes the dialog, and DispNum stays as it was.
  CodeInputDialog none(nullptr, 0);
  Control<QLineEdit>(&none, 1002)->setText(u"9999"_qs);
  EXPECT_EQ(none.result(), QDialog::Accepted);
  EXPECT_EQ(DispNum, 2);
}

// A digit typed over the chart opens the code search with that digit; the next ones are
// typed after it, as half-width or as full-width characters (the input method on).
TEST_F(ListWindows, CodeSearchByKeysFromTheChart) {
  struct Case {
    const char* what;
    char first;
    QString rest;
    int shown;  // the stock shown afterwards
  };
  const Case cases[] = {
      {"half-width", '7', u"203"_qs, 2},
      {"full-width", '7', u"２０３"_qs, 2},
      {"full-width, a code with a letter", '1', u"Ａ７０"_qs, 3},
  };
  fundamental[3].code = 26600;  // "1A70"
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost host;
    DispNum = 0;
    QString left_open;
    // Queued before MainOnChar, which blocks in the dialog's modal loop; the timer runs inside
    // that loop.
    QTimer::singleShot(0, [&] {
      QWidget* d = QApplication::activeModalWidget();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->objectName(), u"CODE_INPUT"_qs);
      QLineEdit* field = Control<QLineEdit>(d, 1002);
      EXPECT_EQ(d->focusWidget(), field);
      EXPECT_FALSE(field->hasSelectedText());
      for (QChar ch : c.rest) {
        // ASCII characters are sent with their own key code. Others are sent as Key_unknown, with
        // the character carried only in the event text, as input-method text arrives.
        const auto key = ch.unicode() < 0x80 ? Qt::Key(ch.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, field, key, QString(ch), Qt::NoModifier);
      }
      // A dialog still open has not found four characters: closed here so that the test goes on.
      if (QApplication::activeModalWidget() == d) {
        left_open = field->text();
        d->close();
      }
    });
    MainOnChar(c.first);
    // An empty string means the dialog closed by itself after the fourth character.
    EXPECT_EQ(left_open, QString());
    EXPECT_EQ(DispNum, c.shown);
  }
}

TEST_F(ListWindows, NameSearchOpensTheResultList) {
  ScriptedHost host;
  NameInputDialog dlg(nullptr);
  EXPECT_EQ(dlg.objectName(), u"NAME_INPUT"_qs);
  QLineEdit* field = Control<QLineEdit>(&dlg, 40010);
  field->setText(u"ﾆﾝﾃﾝﾄﾞｳ"_qs);  // no stock has it
  // Queues the OK answer for the warning box that the failed search shows.
  host.Answer(IDOK, "警告");
  dlg.Search();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "「 ﾆﾝﾃﾝﾄﾞｳ 」を含む銘柄は存在しません\n");
  // A failed search empties the field.
  EXPECT_TRUE(field->text().isEmpty());
  field->setText(u"abc"_qs);
  host.Answer(IDOK, "警告");
  dlg.Search();
  EXPECT_EQ(OpenResultList(), nullptr);  // "ａｂｃ" is not "ＡＢＣ"
  field->setText(u"ABC"_qs);
  // The half-width "ABC" finds the full-width name of stock 3, which opens the result list and
  // shows that stock.
  dlg.Search();
  ASSERT_NE(OpenResultList(), nullptr);
  EXPECT_EQ(DispNum, 3);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// The window manager cuts a title wider than the frame: the two search dialogs are wide
// enough for theirs.
TEST_F(ListWindows, SearchDialogsAreWideEnoughForTheirTitles) {
  CodeInputDialog code(nullptr, 0);
  NameInputDialog name(nullptr);
  for (QDialog* d : {static_cast<QDialog*>(&code), static_cast<QDialog*>(&name)}) {
    d->show();
    const QFontMetrics fm(d->font());
    // The width must hold the title plus three line heights of margin, measured in the dialog's
    // own font.
    EXPECT_GE(d->width(), fm.horizontalAdvance(d->windowTitle()) + 3 * fm.height()) << d->objectName().toStdString();
    d->hide();
  }
}

TEST_F(ListWindows, KeysAndCommandsOpenTheDialogs) {
  ScriptedHost host;
  // A static, so the capture-less timer lambda can append to it; each close_modal queues one timer
  // ahead of the call that opens a dialog.
  static QString seen;
  seen.clear();
  auto close_modal = [] {
    QTimer::singleShot(0, [] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        seen += m->objectName() + u" "_qs;
        m->close();
      }
    });
  };
  close_modal();
  MainOnChar('f');
  close_modal();
  ASSERT_TRUE(OnCommand(IDM_NAME_SEARCH));
  close_modal();
  MainOnChar('5');
  // 'f' and the name-search command both open the name input; a digit opens the code input.
  EXPECT_EQ(seen, u"NAME_INPUT NAME_INPUT CODE_INPUT "_qs);
}

}  // namespace
