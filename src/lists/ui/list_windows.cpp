/*
 * Builds the search result list, the ranking window and the code and name search dialogs over the
 * shared stock tables. The name dialog fills KensakuList through NameSearch, and ShowResultList
 * then opens a result list on it, replacing any open one. Both list windows keep a stocks_ vector
 * parallel to their rows, so a selected row maps back to a stock for the chart (FollowSelection)
 * and for the favourites add dialog through SelectCode. g_result and g_ranking track the one open
 * instance of each window; the destructors clear them and write back the placement and ranking
 * choices. RegisterListWindows must run first to set the owner and the placement records.
 */
#include "lists/ui/list_windows.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <utility>

#include "chart/chart_repaint.h"
#include "chart/shown_stock.h"
#include "db/price_model.h"
#include "db/stock_code.h"
#include "lists/favourite_add.h"
#include "lists/ui/favourite_window.h"
#include "lists/list_settings.h"
#include "lists/number_format.h"
#include "lists/ranking.h"
#include "lists/screening_engine.h"
#include "lists/stock_search.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/diagnostics.h"
#include "platform/host.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/qt_codepage.h"
#include "platform/qt/win_placement_qt.h"
#include "platform/qt/report_list_model.h"
#include "platform/qt/window_in_use.h"

namespace {

// The main window; cleared when it goes away, so the search dialogs then open without a parent.
QPointer<QWidget> g_owner;
// Placement records set by RegisterListWindows; while null, a window opens where the desktop puts
// it and nothing is read back when it closes.
WinPlacement* g_result_placement = nullptr;
WinPlacement* g_ranking_placement = nullptr;
// The one open instance of each window, or null. Both the opening functions and the destructors
// clear these, so a window closed by its own button also clears its pointer.
ResultListWindow* g_result = nullptr;
RankingWindow* g_ranking = nullptr;
// The four choices of the last filled ranking, -1 until the first fill.
int g_last_fill[4] = {-1, -1, -1, -1};

// Byte capacities of the clipboard buffers used by Copy of the result list and of the ranking.
constexpr size_t RESULT_CLIP_BYTES = 256000;
constexpr size_t RANKING_CLIP_BYTES = 2097152;

// Shows the stock of the first selected row unless the chart shows it already.
void FollowSelection(const QTableView* list, const std::vector<int>& stocks) {
  // Only the first entry of SelectedReportRows counts. The size check skips a row that has no
  // stock in stocks_.
  const std::vector<int> rows = SelectedReportRows(list);
  if (rows.empty() || rows[0] >= static_cast<int>(stocks.size())) return;
  const int s = stocks[rows[0]];
  if (s != DispNum) ShowListStock(s);
}

// The button row of the result and ranking lists: "コピー" (40030), "お気に入りへ" (1042) and
// "閉じる" (2), which closes the window.
void AddListButtons(QDialog* w, QVBoxLayout* layout, std::function<void()> copy, std::function<void()> to_favourites) {
  // The identifiers go to IdButton so the buttons carry them like the other controls. Both list
  // windows set WA_DeleteOnClose, so the close button also deletes the window and runs its
  // destructor.
  auto* buttons = new QHBoxLayout;
  QPushButton* copy_b = IdButton(w, u"コピー"_qs, 40030);
  QPushButton* fav_b = IdButton(w, u"お気に入りへ"_qs, 1042);
  QPushButton* close_b = IdButton(w, u"閉じる"_qs, 2);
  for (QPushButton* b : {copy_b, fav_b, close_b}) buttons->addWidget(b);
  layout->addLayout(buttons);
  QObject::connect(copy_b, &QPushButton::clicked, w, std::move(copy));
  QObject::connect(fav_b, &QPushButton::clicked, w, std::move(to_favourites));
  QObject::connect(close_b, &QPushButton::clicked, w, &QDialog::close);
}

// The code field keeps the caret after its text when it gets the focus: a dialog's first
// focus selects the whole field, and the next digit typed would replace the first one.
class CodeField final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    // Order matters: the base handler runs first and may select the whole text; deselect and then
    // end(false) leave the caret after the last character with nothing selected.
    deselect();
    end(false);
  }
};

// Modal: exec returns only after the dialog closes, and the dialog is destroyed on leaving this
// function.
void OpenNameInput() {
  NameInputDialog dlg(g_owner);
  dlg.exec();
}

}  // namespace

// A first_digit outside 1..9 leaves the field empty (see the constructor).
void OpenCodeInput(int first_digit) {
  CodeInputDialog dlg(g_owner, first_digit);
  dlg.exec();
}

// --- result list ----------------------------------------------------------------------------

ResultListWindow::ResultListWindow(QWidget* owner) : QDialog(owner) {
  // Object names follow the controls' resource identifiers, e.g. the list is 1101 and the count
  // field 1102.
  setObjectName(u"KENSAKUKEKA_LIST"_qs);
  setWindowTitle(u"検索結果"_qs);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  list_ = new QTableView(this);
  list_->setObjectName(u"1101"_qs);
  model_ = new ReportListModel({{u"コード"_qs, 50, Qt::AlignRight}, {u"銘柄"_qs, 100, Qt::AlignLeft}}, this);
  std::vector<std::vector<std::string>> rows;
  // KensakuList ends at the first -1 or at KENSAKU_MAX; entries outside 0..LastKabu-1 are skipped,
  // so the rows and stocks_ stay in step and the count field counts only kept stocks. E.g. {5,
  // 9999, 7, -1} with LastKabu 100 gives two rows and a count of 2.
  for (int i = 0; i < KENSAKU_MAX && KensakuList[i] != -1; ++i) {
    const int s = KensakuList[i];
    if (s < 0 || s >= LastKabu) continue;
    stocks_.push_back(s);
    rows.push_back({Code_to_String(fundamental[s].code).c_str(), fundamental[s].name});
  }
  model_->SetRows(std::move(rows));
  SetupReportView(list_, model_);
  layout->addWidget(list_);
  auto* count_row = new QHBoxLayout;
  auto* count = new QLineEdit(QString::number(stocks_.size()), this);
  count->setObjectName(u"1102"_qs);
  count->setReadOnly(true);
  count_row->addWidget(count);
  count_row->addWidget(new QLabel(u"件"_qs, this));
  count_row->addWidget(new QLabel(u"(Ctrl,Shift) + クリックで複数選択可"_qs, this));
  layout->addLayout(count_row);
  AddListButtons(this, layout, [this] { Copy(); }, [this] { ToFavourites(); });
  // Connected after the rows are set, so filling the model does not move the chart.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultListWindow::SelectionChanged);
  if (g_result_placement) ApplyWindowPlacement(this, *g_result_placement);
  list_->setFocus();
}

// Runs on close because of WA_DeleteOnClose. g_result is cleared only when it still points here:
// ShowResultList nulls it before closing an old list and then sets the new one, which the old
// list's destructor must leave alone.
ResultListWindow::~ResultListWindow() {
  if (g_result_placement) ReadWindowPlacement(this, *g_result_placement);
  if (g_result == this) g_result = nullptr;
}

void ResultListWindow::SelectionChanged() { FollowSelection(list_, stocks_); }

// Copies every listed stock, not only the selected ones, as "code TAB name CRLF" lines.
void ResultListWindow::Copy() {
  ClipboardText clip(RESULT_CLIP_BYTES);
  for (int s : stocks_) ClipboardAppendf(&clip, "%s\t%s\r\n", Code_to_String(fundamental[s].code).c_str(), fundamental[s].name);
  CopyTextToClipboard(clip);
}

// SelectCode is reset to -1 first; each selected row r then writes its stock's code at index r,
// and rows at or past SELECT_CODE_MAX are left out. E.g. rows {2, 5} set SelectCode[2] and
// SelectCode[5]. One row uses the add dialog's single mode with that code; more rows pass -1, the
// mode that reads SelectCode.
void ResultListWindow::ToFavourites() {
  const std::vector<int> rows = SelectedReportRows(list_);
  std::fill(std::begin(SelectCode), std::end(SelectCode), -1);
  for (int r : rows)
    if (r < SELECT_CODE_MAX) SelectCode[r] = fundamental[stocks_[r]].code;
  if (rows.empty()) return;
  if (rows.size() == 1) {
    RunTyumokuAdd(fundamental[stocks_[rows[0]]].code);
    return;
  }
  PRT("複数選択の場合 num=%d\n", static_cast<int>(rows.size()));
  RunTyumokuAdd(-1);
}

// --- ranking ----------------------------------------------------------------------------------

RankingWindow::RankingWindow(QWidget* owner) : QDialog(owner) {
  setObjectName(u"JUNI_LIST"_qs);
  setWindowTitle(u"ランキング"_qs);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // The date field stays empty while LastDate is 0; otherwise the last nikkei_date entry gives
  // month (hundreds and thousands digits) and day (last two digits), each padded to two columns.
  char today[16] = "";
  if (LastDate > 0) {
    const int d = nikkei_date[LastDate - 1];
    std::snprintf(today, sizeof today, "%2d/%2d", d / 100 % 100, d % 100);
  }
  auto* now = new QLineEdit(FromCp932(today), this);
  now->setObjectName(u"1091"_qs);
  now->setReadOnly(true);
  grid->addWidget(new QLabel(u"現在"_qs, this), 0, 0);
  grid->addWidget(now, 0, 1);
  // The four combos are market, industry, sort key and order. The order combo has no label and
  // shares the sort key's grid row 3, in column 2.
  const int ids[4] = {1087, 1088, 1199, 1200};
  const QString labels[4] = {u"市場"_qs, u"業種"_qs, u"並び替え"_qs, QString()};
  for (int i = 0; i < 4; ++i) {
    combo_[i] = new QComboBox(this);
    combo_[i]->setObjectName(QString::number(ids[i]));
    if (!labels[i].isEmpty()) grid->addWidget(new QLabel(labels[i], this), 1 + i, 0);
    grid->addWidget(combo_[i], 1 + i - (i == 3 ? 1 : 0), i == 3 ? 2 : 1);
  }
  // Index 0 of market and industry means no restriction; market names start at MarketName[1], so
  // combo index m is market m.
  combo_[0]->addItem(u"指定なし"_qs);
  for (int m = 1; m < JUNI_MARKET_CHOICES; ++m) combo_[0]->addItem(FromCp932(MarketName[m]));
  combo_[1]->addItem(u"指定なし"_qs);
  for (int i = 0; i < INDUSTRY_COUNT; ++i) combo_[1]->addItem(FromCp932(IndustryName[i]));
  for (const char* k : JuniKeyName) combo_[2]->addItem(FromCp932(k));
  for (const char* o : JuniOrderName) combo_[3]->addItem(FromCp932(o));
  layout->addLayout(grid);

  list_ = new QTableView(this);
  list_->setObjectName(u"1092"_qs);
  model_ = new ReportListModel({{u"No"_qs, 30, Qt::AlignRight},
                                {u"%"_qs, 70, Qt::AlignRight},
                                {u"コード"_qs, 45, Qt::AlignLeft},
                                {u"銘柄"_qs, 80, Qt::AlignLeft}},
                               this);
  SetupReportView(list_, model_);
  layout->addWidget(list_);
  AddListButtons(this, layout, [this] { Copy(); }, [this] { ToFavourites(); });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RankingWindow::SelectionChanged);
  if (g_ranking_placement) ApplyWindowPlacement(this, *g_ranking_placement);

  // The stored choices are restored before the signals are connected, so the list is filled once,
  // by the forced Refresh. A stored index outside a combo's items falls back to 0.
  for (int i = 0; i < 4; ++i) {
    const int v = JuniParameter[i];
    combo_[i]->setCurrentIndex(v >= 0 && v < combo_[i]->count() ? v : 0);
  }
  Refresh(true);
  // Every combo change refreshes; the changes Refresh makes to combo 3 are blocked and do not call
  // it again.
  for (QComboBox* c : combo_)
    connect(c, &QComboBox::currentIndexChanged, this, [this] { Refresh(false); });
  list_->setFocus();
}

// Keeps the choices in JuniParameter for the next ranking window. The combos are children and
// still exist here, since QWidget deletes its children only after this destructor body.
RankingWindow::~RankingWindow() {
  for (int i = 0; i < 4; ++i) JuniParameter[i] = combo_[i]->currentIndex();
  if (g_ranking_placement) ReadWindowPlacement(this, *g_ranking_placement);
  if (g_ranking == this) g_ranking = nullptr;
}

void RankingWindow::Refresh(bool forced) {
  // Key 0 lists in table order; any other key needs an order.
  const QSignalBlocker block(combo_[3]);
  // Sort key 0 forces order JUNI_NONE, and any other key with order JUNI_NONE switches to
  // JUNI_TOP. The blocker keeps these settings from re-entering Refresh through combo 3's signal.
  if (combo_[2]->currentIndex() <= 0) combo_[3]->setCurrentIndex(JUNI_NONE);
  else if (combo_[3]->currentIndex() == JUNI_NONE) combo_[3]->setCurrentIndex(JUNI_TOP);
  int now[4];
  for (int i = 0; i < 4; ++i) now[i] = combo_[i]->currentIndex();
  // g_last_fill outlives the window; the constructor forces a fill so a new window is filled even
  // when its choices equal those of the last one.
  if (!forced && std::equal(now, now + 4, g_last_fill)) return;
  std::copy(now, now + 4, g_last_fill);
  // stocks_ is rebuilt in the order of the cells, keeping row i mapped to stocks_[i].
  const std::vector<JuniRow> rows = MakeJuniRows(now[0], now[1], now[2], now[3]);
  std::vector<std::vector<std::string>> cells;
  cells.reserve(rows.size());
  stocks_.clear();
  for (const JuniRow& r : rows) {
    cells.push_back({r.no, r.percent, r.code, r.name});
    stocks_.push_back(r.stock_num);
  }
  model_->SetRows(std::move(cells));
}

void RankingWindow::SelectionChanged() { FollowSelection(list_, stocks_); }

void RankingWindow::Copy() {
  // Every cell whole (names are not cut).
  ClipboardText clip(RANKING_CLIP_BYTES);
  // Copies from the model's rows, so it matches what the list shows, as four tab-separated columns
  // per line.
  for (const auto& r : model_->Rows())
    ClipboardAppendf(&clip, "%s\t%s\t%s\t%s\r\n", r[0].c_str(), r[1].c_str(), r[2].c_str(), r[3].c_str());
  CopyTextToClipboard(clip);
}

// Unlike the result list, codes are packed from index 0: rows {4, 9} fill SelectCode[0] and
// SelectCode[1]. n counts the codes kept, at most SELECT_CODE_MAX.
void RankingWindow::ToFavourites() {
  const std::vector<int> rows = SelectedReportRows(list_);
  std::fill(std::begin(SelectCode), std::end(SelectCode), -1);
  int n = 0;
  for (int r : rows)
    if (n < SELECT_CODE_MAX) SelectCode[n++] = fundamental[stocks_[r]].code;
  if (n == 0) return;
  if (n == 1) {
    RunTyumokuAdd(SelectCode[0]);
    return;
  }
  PRT("複数選択（ランキング）num=%d\n", n);
  RunTyumokuAdd(-1);
}

// --- search dialogs ----------------------------------------------------------------------------

CodeInputDialog::CodeInputDialog(QWidget* owner, int first_digit) : QDialog(owner) {
  setObjectName(u"CODE_INPUT"_qs);
  setWindowTitle(u"銘柄コードで検索します"_qs);
  auto* layout = new QVBoxLayout(this);
  // CodeField keeps the caret at the end when focus arrives, so a passed first digit stays and
  // typing continues after it.
  field_ = new CodeField(this);
  field_->setObjectName(u"1002"_qs);
  field_->setMaxLength(8);
  layout->addWidget(field_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(u"1"_qs);
  box->button(QDialogButtonBox::Cancel)->setObjectName(u"2"_qs);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::reject);  // OK closes without a search
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Digits 1..9 start the field; 0 or anything else leaves it empty. The caret goes after the text
  // before the field takes the focus.
  if (first_digit >= 1 && first_digit <= 9) field_->setText(QString::number(first_digit));
  field_->setCursorPosition(field_->text().size());
  field_->setFocus();
  // Connected after the first digit is set, so that digit alone does not start a search.
  connect(field_, &QLineEdit::textChanged, this, &CodeInputDialog::TextChanged);
  FitWidthToTitle(this);
}

// Each edit is tried as a code. CodeSearchText reports through done whether the text settles the
// search; until then the dialog stays open. Once done it closes, and a found stock (s >= 0) is
// shown; a negative s closes without showing anything.
void CodeInputDialog::TextChanged() {
  // Full-width digits and letters (the input method on) stand for the half-width ones.
  const QString half = field_->text().normalized(QString::NormalizationForm_KC);
  if (half != field_->text()) {
    field_->setText(half);  // comes back here with the half-width text
    return;
  }
  bool done = false;
  // The text goes to the search in CP932, the encoding the tables' names are read with.
  const int s = CodeSearchText(ToCp932(field_->text()).c_str(), &done);
  if (!done) return;
  accept();
  if (s >= 0) ShowStock(s);
}

NameInputDialog::NameInputDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(u"NAME_INPUT"_qs);
  setWindowTitle(u"銘柄名検索"_qs);
  // Lets an input method enter names in Japanese.
  setAttribute(Qt::WA_InputMethodEnabled);
  auto* layout = new QVBoxLayout(this);
  field_ = new QLineEdit(this);
  field_->setObjectName(u"40010"_qs);
  layout->addWidget(field_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(u"1"_qs);
  box->button(QDialogButtonBox::Cancel)->setObjectName(u"2"_qs);
  layout->addWidget(box);
  // OK runs Search instead of accepting; the dialog closes only when Search calls accept.
  connect(box, &QDialogButtonBox::accepted, this, &NameInputDialog::Search);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  field_->setFocus();
  FitWidthToTitle(this);
}

// An empty search does nothing and keeps the dialog open. Too many hits warns and keeps the text
// for changing; no hit warns with the text quoted and clears the field. A hit shows
// KensakuList[0], the first hit, opens the result list over KensakuList and closes.
void NameInputDialog::Search() {
  const std::string text = ToCp932(field_->text());
  int hits = 0;
  switch (NameSearch(text.c_str(), &hits)) {
    case NAME_EMPTY:
      return;
    case NAME_TOO_MANY:
      HostMessageBox("該当銘柄が100件を超えました。条件を変更してください。", "警告", MB_OK);
      field_->setFocus();
      return;
    case NAME_NONE: {
      char msg[160];
      // snprintf cuts a long search text to fit msg's 160 bytes.
      std::snprintf(msg, sizeof msg, "「 %s 」を含む銘柄は存在しません\n", text.c_str());
      HostMessageBox(msg, "警告", MB_OK);
      field_->clear();
      field_->setFocus();
      return;
    }
    case NAME_FOUND:
      ShowListStock(KensakuList[0]);
      ShowResultList();
      accept();
      return;
  }
}

// --- opening and commands ----------------------------------------------------------------------

ResultListWindow* OpenResultList() { return g_result; }
RankingWindow* OpenRankingWindow() { return g_ranking; }

// An open list is detached from g_result before it is closed, so its destructor cannot clear the
// pointer to the new list.
void ShowResultList() {
  if (g_result) {
    ResultListWindow* old = g_result;
    g_result = nullptr;
    CloseWindowSafely(old);
  }
  g_result = new ResultListWindow(g_owner);
  g_result->show();
}

void ToggleRankingWindow() {
  if (g_ranking) {
    RankingWindow* w = g_ranking;  // the destructor keeps the choices and the placement
    g_ranking = nullptr;
    CloseWindowSafely(w);
    return;
  }
  g_ranking = new RankingWindow(g_owner);
  g_ranking->show();
}

// Must run before any of these commands is used; the ranking command's check state follows whether
// a ranking window is open.
void RegisterListWindows(QWidget* owner, WinPlacement* result_list, WinPlacement* ranking) {
  g_owner = owner;
  g_result_placement = result_list;
  g_ranking_placement = ranking;
  RegisterCommand(IDM_NAME_SEARCH, [](int) { OpenNameInput(); });
  RegisterCommand(IDM_RANKING, [](int) { ToggleRankingWindow(); });
  RegisterCommandCheck(IDM_RANKING, [] { return g_ranking != nullptr; });
}
