/*
 * Shows the shareholder-benefit list as a non-modal window, holds its download dialog, and
 * registers the menu command that opens or closes the window. The window reads the table when it
 * is built. Each fill writes the chosen month and kind back to YutaiMonth and YutaiBunruiNum and
 * keeps in rows_ the record index behind every list row, so a selection can show that stock in the
 * chart. Only one window exists at a time, held in g_window. The saved placement is applied when
 * the window opens and read back when it is destroyed. Update runs the modal download dialog with
 * fBusy set, and refills the list only when the dialog returned nonzero.
 */
#include "net/ui/yutai_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cstdio>

#include "chart/shown_stock.h"
#include "db/database_file.h"
#include "db/price_model.h"
#include "db/stock_code.h"
#include "net/ui/download_dialog.h"
#include "net/yutai_download.h"
#include "net/yutai_table.h"
#include "platform/codepage.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/diagnostics.h"
#include "platform/host.h"
#include "platform/qt/qt_codepage.h"
#include "platform/qt/win_placement_qt.h"
#include "platform/qt/report_list_model.h"
#include "platform/qt/window_in_use.h"

namespace {

// The window deletes itself on close (WA_DeleteOnClose), and QPointer then reads null, so the
// command and its check see the window as gone without being told.
QPointer<YutaiWindow> g_window;
QPointer<QWidget> g_owner;
// Set by RegisterYutaiWindow; while null, no placement is applied or read back.
WinPlacement* g_placement = nullptr;

// The objectName is the control's number, so a control can be found by its identifier.
QPushButton* Button(QWidget* parent, const QString& text, int id) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::number(id));
  return b;
}

}  // namespace

YutaiWindow* TheYutaiWindow() { return g_window; }

YutaiWindow::YutaiWindow(QWidget* owner) : QDialog(owner) {
  setObjectName(u"YUTAI_LIST"_qs);
  setWindowTitle(u"株主優待制度"_qs);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  // A failed read is only logged; the window still opens with whatever the table holds.
  if (!ReadYutai()) PRT("YUTAIデータ読みこみ失敗！\n");

  month_ = new QComboBox(this);
  month_->setObjectName(QString::number(IDC_YUTAI_MONTH));
  // Index 0 means no month, so indices 1 to 12 equal the month numbers and are stored in
  // YutaiMonth as they are.
  month_->addItem(u"指定なし"_qs);
  for (int m = 1; m <= 12; ++m) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d月", m);
    month_->addItem(FromCp932(text));
  }
  // A saved month outside 0..12 falls back to "指定なし".
  month_->setCurrentIndex(YutaiMonth >= 0 && YutaiMonth <= 12 ? YutaiMonth : 0);
  kind_ = new QComboBox(this);
  kind_->setObjectName(QString::number(IDC_YUTAI_KIND));
  for (const YutaiKind& k : YutaiBunrui) kind_->addItem(FromCp932(k.name));
  kind_->setCurrentIndex(YutaiBunruiNum >= 0 && YutaiBunruiNum < YUTAI_KIND_COUNT ? YutaiBunruiNum : 0);
  date_ = new QLabel(this);
  date_->setObjectName(QString::number(IDC_YUTAI_DATE));
  // The saved date is shown only when it contains "年". Cp932Find steps over double-byte
  // characters, so a trail byte cannot make a false match; otherwise the label asks for an update.
  date_->setText(Cp932Find(YutaiDateText, "年") != std::string::npos ? FromCp932(YutaiDateText)
                                                                       : u"更新ボタンを押して下さい。"_qs);
  list_ = new QTableView(this);
  list_->setObjectName(QString::number(IDC_YUTAI_LIST));
  model_ = new ReportListModel({{u"ｺｰﾄﾞ"_qs, 40, Qt::AlignLeft},
                                {u"銘柄"_qs, 160, Qt::AlignLeft},
                                {u"権利確定日"_qs, 75, Qt::AlignLeft},
                                {u"分類"_qs, 410, Qt::AlignLeft}},
                               this);
  SetupReportView(list_, model_);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* filters = new QGridLayout;
  filters->addWidget(new QLabel(u"権利確定日"_qs, this), 0, 0);
  filters->addWidget(month_, 1, 0);
  filters->addWidget(new QLabel(u"分類"_qs, this), 0, 1);
  filters->addWidget(kind_, 1, 1);
  filters->addWidget(date_, 1, 2);
  auto* buttons = new QHBoxLayout;
  QPushButton* page = Button(this, u"詳細情報のHPへ"_qs, IDC_YUTAI_PAGE);
  QPushButton* update = Button(this, u"更新"_qs, IDC_YUTAI_UPDATE);
  QPushButton* close_b = Button(this, u"閉じる"_qs, IDCANCEL);
  buttons->addWidget(page);
  buttons->addWidget(update);
  buttons->addStretch();
  buttons->addWidget(close_b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  resize(740, 500);

  // Either filter refills the list, and each refill stores both indices into the globals.
  connect(month_, &QComboBox::currentIndexChanged, this, [this](int) { FillYutaiList(); });
  connect(kind_, &QComboBox::currentIndexChanged, this, [this](int) { FillYutaiList(); });
  connect(page, &QPushButton::clicked, this, [] { OpenYutaiPage(); });
  connect(update, &QPushButton::clicked, this, &YutaiWindow::Update);
  connect(close_b, &QPushButton::clicked, this, &QDialog::close);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &YutaiWindow::SelectionChanged);
  FillYutaiList();
  // Applied after the layout and the resize, so a saved placement overrides the default 740×500.
  if (g_placement) ApplyWindowPlacement(this, *g_placement);
  list_->setFocus();
}

YutaiWindow::~YutaiWindow() {
  // Runs when the window closes, because of WA_DeleteOnClose, so the record always holds the last
  // geometry.
  if (g_placement) ReadWindowPlacement(this, *g_placement);
}

void YutaiWindow::FillYutaiList() {
  YutaiMonth = month_->currentIndex();
  YutaiBunruiNum = kind_->currentIndex();
  // rows_ is first sized to the maximum so YutaiListRows can write up to YUTAI_MAX_KABU indices,
  // then cut to the count it returns (37 matches leave 37 rows).
  rows_.assign(YUTAI_MAX_KABU, 0);
  rows_.resize(YutaiListRows(YutaiMonth, YutaiBunruiNum, rows_.data(), YUTAI_MAX_KABU));
  std::vector<std::vector<std::string>> rows;
  rows.reserve(rows_.size());
  for (int i : rows_) {
    const Yutai& y = yutai[i];
    // A record without a kind is logged but still listed, with its kind text from
    // YutaiKindText(0).
    if (y.bunrui == 0)
      PRT("優待種別Err(%d/%d) YutaiBunruiNum=%d,%d:%s\n", i, Yutai_Last_Num, YutaiBunruiNum, y.code, y.name);
    rows.push_back({Code_to_String(y.code).c_str(), y.name, y.kakutei, YutaiKindText(y.bunrui)});
  }
  model_->SetRows(std::move(rows));
}

void YutaiWindow::SelectionChanged() {
  const std::vector<int> selected = SelectedReportRows(list_);
  // Guards against a selection that points past rows_, so an empty selection or a stale row is
  // ignored.
  if (selected.empty() || selected[0] >= static_cast<int>(rows_.size())) return;
  const int s = Code_to_StockNum(yutai[rows_[selected[0]]].code);
  if (s < 0) {
    PRT("銘柄コードエラー 優待\n");
    return;
  }
  // Selecting the stock already shown does nothing.
  if (s != DispNum) ShowStock(s);
}

void YutaiWindow::Update() {
  // The in-use guard and fBusy both cover exactly the time the modal dialog runs.
  WindowInUse in_use(this);
  fBusy = 1;
  const int replaced = ShowYutaiDownloadDialog(this);
  fBusy = 0;
  // On 0 (a cancel or a failed run) the label and the list stay as they were.
  if (!replaced) return;
  date_->setText(FromCp932(YutaiDateText));
  FillYutaiList();
}

namespace {

// "YUTAI_DOWNLOAD": the text, the two times, the bar, Download and Cancel (the default).
class YutaiDownloadWindow final : public ProgressDownloadDialog {
 public:
  explicit YutaiDownloadWindow(QWidget* owner) : ProgressDownloadDialog(owner) {
    setObjectName(u"YUTAI_DOWNLOAD"_qs);
    setWindowTitle(u"株主優待情報をダウンロード（「みんかぶ」より）"_qs);
    QLabel* text = Label(IDC_YUTAI_TEXT, u"株主優待情報をダウンロードします。　　 30秒ほどかかます。"_qs);
    MakeRunControls(IDC_YUTAI_PROGRESS, IDC_YUTAI_ELAPSED, IDC_YUTAI_REMAINING);
    progress_->setRange(0, 72);
    progress_->setValue(0);
    // Cancel is the default button, so Enter closes the dialog instead of starting the download.
    download_->setDefault(false);
    cancel_->setDefault(true);
    auto* grid = new QGridLayout;
    AddTimeRows(grid, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(grid);
    layout->addWidget(progress_);
    layout->addLayout(ButtonRow());
    // The dialog itself is passed to the run as its Progress, through which the bar, the times and
    // Cancel are reported.
    connect(download_, &QPushButton::clicked, this, [this] { RunAndClose([this] { return RunYutaiDownload(this); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  }
};

}  // namespace

int ShowYutaiDownloadDialog(QWidget* owner) {
  YutaiDownloadWindow dialog(owner);
  return dialog.exec();
}

void CloseYutaiWindow() {
  // g_window is cleared before the close, so the command's check reads unchecked even while the
  // window is still being deleted.
  YutaiWindow* w = g_window;
  g_window = nullptr;
  CloseWindowSafely(w);
}

void RegisterYutaiWindow(QWidget* owner, WinPlacement* placement) {
  g_owner = owner;
  g_placement = placement;
  RegisterCommand(IDM_YUTAI_LIST, [](int) {
    // The same command toggles: an open window is closed instead.
    if (g_window) {
      CloseYutaiWindow();
      return;
    }
    // Nothing opens once the owner is gone.
    if (!g_owner) return;
    g_window = new YutaiWindow(g_owner);
    g_window->show();
  });
  RegisterCommandCheck(IDM_YUTAI_LIST, [] { return !g_window.isNull(); });
}
