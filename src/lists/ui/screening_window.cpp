/*
 * Builds the screening window: a list of condition pages with check icons, a group combo, a radar
 * chart of the conditions, and a panel holding the current page's combos. Each combo is bound to a
 * slot of the global ScreCond array. BuildPage rebuilds the panel from the static page table,
 * FillCombos copies ScreCond into its combos, Store copies them back and saves the group, and
 * Recompute redraws the page checks and the radar from ScreCond. Page changes, group changes,
 * searches and closing run Store first, so the open page's edits reach ScreCond before the panel
 * is rebuilt or read. g_window tracks the one open window; the group dialog refreshes it after
 * each group change.
 */
#include "lists/ui/screening_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "chart/chart_settings.h"
#include "db/price_model.h"
#include "lists/screening_engine.h"
#include "lists/screening_groups.h"
#include "lists/user_data.h"
#include "lists/ui/list_windows.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/qt_codepage.h"
#include "platform/qt/win_placement_qt.h"
#include "platform/qt/window_in_use.h"

namespace {

// Set by RegisterScreeningWindow; g_window is the open window or null, cleared by Closing when it
// still points at that window.
QWidget* g_owner = nullptr;
WinPlacement* g_placement = nullptr;
ScreeningWindow* g_window = nullptr;

// --- the choices of each slot ------------------------------------------------------------------

// ASCII digits as full-width ones ("50" -> "５０").
QString Wide(QString s) {
  // Only ASCII 0..9 change: U+FF10 is full-width zero, so "5" becomes U+FF15. Other characters
  // stay as they are, and WideList adds the suffix after widening, so the suffix stays as given.
  for (QChar& c : s)
    if (c >= u'0' && c <= u'9') c = QChar(c.unicode() - u'0' + 0xFF10);
  return s;
}

QStringList WideList(std::initializer_list<const char16_t*> items, const QString& suffix = QString()) {
  QStringList out;
  for (const char16_t* i : items) out << Wide(QString::fromUtf16(i)) + suffix;
  return out;
}

// Like WideList, but the digits stay half-width.
QStringList List(std::initializer_list<const char16_t*> items, const QString& suffix = QString()) {
  QStringList out;
  for (const char16_t* i : items) out << QString::fromUtf16(i) + suffix;
  return out;
}

// The texts of a slot's combo, from index 0 (the values are the engine's, ScreChoiceValue).
QStringList ChoiceTexts(int slot) {
  const QString none = u"指定なし"_qs;
  QStringList t;
  switch (slot) {
    case 0: case 1: case 2:
      t << none;
      // Markets 1..18 of MarketName, so combo index m is market m.
      for (int m = 1; m <= 18; ++m) t << FromCp932(MarketName[m]);
      return t;
    case 3: case 4: case 5:
      t << none;
      for (const char* i : IndustryName) t << FromCp932(i);
      return t;
    case 6: case 7:
      return QStringList{none} + WideList({u"3万", u"5万", u"10万", u"30万", u"50万", u"100万", u"200万", u"500万",
                                           u"1000万", u"1億"});
    case 8: case 9:
      return QStringList{none} + WideList({u"50円", u"100円", u"150円", u"200円", u"300円", u"500円", u"1000円",
                                           u"5000円", u"1万円", u"10万円", u"100万円"});
    case 10:
      return QStringList{none} + WideList({u"50", u"100", u"150", u"200", u"300", u"500", u"700", u"1000", u"5000"});
    case 11: return {none, u"有効"_qs};
    case 20: case 23: case 40: case 43:
      return QStringList{none} + List({u"上位 3%", u"上位 5%", u"上位10%", u"上位15%", u"上位20%", u"上位30%", u"上位50%"});
    case 21: case 22:
      return QStringList{none} + List({u"0.5", u"1", u"2", u"3", u"5", u"10", u"15", u"20", u"40"}, u" ％"_qs);
    case 24: case 25:
      return QStringList{none} + List({u"0.1", u"0.7", u"1.0", u"1.5", u"2.0", u"2.5", u"3.0", u"5.0", u"8.0"});
    case 41: case 42:
      return QStringList{none} + List({u"0", u"1", u"2", u"3", u"5", u"10", u"20", u"30", u"50"}, u"倍"_qs);
    case 44: case 45:
      return QStringList{none} + List({u"0.3", u"0.5", u"1.0", u"1.5", u"2.0", u"3.0", u"5.0", u"50.0"}, u"倍"_qs);
    case 60: return {none, u"転換線が上"_qs};
    case 61: case 62: case 63: case 64: case 84:
      return {none, u"ゴールデンクロス"_qs, u"デッドクロス"_qs};
    case 65: return {none, u"上"_qs, u"下"_qs};
    case 66: return {none, u"SAR陽転"_qs, u"SAR陰転"_qs};
    case 80: return QStringList{none} + WideList({u"5", u"10", u"15", u"20", u"25", u"30", u"40"});
    case 81: return QStringList{none} + WideList({u"95", u"90", u"85", u"80", u"75", u"70", u"60"});
    case 82: case 83: return QStringList{none} + WideList({u"5", u"10", u"15", u"20", u"25", u"30"});
    case 89: case 90: return QStringList{none} + WideList({u"95", u"90", u"85", u"80", u"75", u"70"});
    case 91: return {u"のみを検索"_qs, u"から復帰(買)"_qs};
    case 85: case 86:
      return QStringList{none} + List({u"40", u"30", u"20", u"15", u"10", u"7", u"5", u"3", u"0", u"-3", u"-5", u"-7",
                                       u"-10", u"-15", u"-20", u"-30", u"-40"}, u"%"_qs);
    case 87: return QStringList{none} + List({u"5", u"10", u"15", u"20", u"25", u"30", u"35", u"40"}, u"%"_qs);
    case 88: return QStringList{none} + List({u"95", u"90", u"85", u"80", u"75", u"70", u"65", u"60"}, u"%"_qs);
    case 100: case 101:
      return QStringList{none} + List({u"90", u"85", u"80", u"75", u"70", u"65", u"35", u"30", u"25", u"20", u"15",
                                       u"10"}, u"%"_qs);
    case 102: case 103: return QStringList{none} + List({u"1", u"2", u"3"}, u"σを超えた"_qs);
    case 120:
      return QStringList{none} + WideList({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"12", u"15"});
    case 121:
      return WideList({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"12", u"15", u"20", u"30"});
    case 122: return List({u"1.5", u"2", u"3", u"5", u"7", u"10", u"20", u"30", u"50"}, u"倍"_qs);
    case 123: return {u"増加"_qs, u"減少"_qs};
    case 124: return {none, u"信用買可能"_qs, u"信用売買可能"_qs};
    case 125:
      return QStringList{none} + List({u"100", u"30", u"20", u"10", u"5", u"3", u"2", u"1.0", u"0.7", u"0.5", u"0.3",
                                       u"0.2", u"0.1"}, u"倍"_qs);
    case 126: return {u"以上"_qs, u"以下"_qs};
    case 127:
      t << none;
      // Folder names up to the smaller of Group_Num and GROUP_MAX; combo index g + 1 is folder g.
      for (int g = 0; g < Group_Num && g < GROUP_MAX; ++g) t << FromCp932(GroupName[g]);
      return t;
    // A slot without a case still gets a combo holding only the none entry.
    default: return {none};
  }
}

// --- the pages -----------------------------------------------------------------------------------

// One control of a page row: a combo (slot >= 0), a read-only field showing a setting
// (value), or a plain text.
struct Item {
  int id;
  int slot;
  const char16_t* text;
  int (*value)();
};
// Builders of the three kinds: C binds control id to a ScreCond slot, T makes a label, and F a
// read-only field whose number value() gives when the page is built.
Item C(int id, int slot) { return {id, slot, nullptr, nullptr}; }
Item T(const char16_t* text) { return {0, -1, text, nullptr}; }
Item F(int id, int (*value)()) { return {id, -1, nullptr, value}; }

// One labelled grid row; rows go into their box in table order, each box counting its rows from 0.
struct Row {
  int box;  // group box of the page (page 7 has three)
  const char16_t* label;
  std::vector<Item> items;
};

// row_text names the page in the page list and in the radar legend, boxes titles its group boxes.
// page_ counts from 1, so page p is Pages()[p - 1].
struct PageDef {
  const char16_t* row_text;
  std::vector<const char16_t*> boxes;
  std::vector<Row> rows;
};

// Built once, on first use. Control ids repeat across pages (1230 is an ROE range on page 2 and a
// moving-average combo on page 4); this holds because combos_ only has the open page's controls,
// and the slot, not the id, decides where a value is stored.
const std::vector<PageDef>& Pages() {
  static const std::vector<PageDef> pages = {
      {u"基本分類",
       {u"基本分類"},
       {{0, u"市場", {C(1320, 0), C(1235, 1), C(1236, 2)}},
        {0, u"業種", {C(1321, 3), C(1322, 4), C(1234, 5)}},
        {0, u"投資金額", {C(1324, 6), T(u"～"), C(1346, 7)}},
        {0, u"株価", {C(1227, 8), T(u"～"), C(1225, 9)}},
        {0, u"出来高(5日平均)", {C(1226, 10), T(u"単位株より多い")}},
        {0, u"上場廃止", {C(1228, 11), T(u"動きのない銘柄を除く")}}}},
      {u"収益性",
       {u"収益性"},
       {{0, u"ROE", {C(1237, 20)}},
        {0, u"ROE", {C(1230, 21), T(u"～"), C(1231, 22)}},
        {0, u"配当利回り", {C(1251, 23)}},
        {0, u"配当利回り", {C(1232, 24), T(u"～"), C(1352, 25)}}}},
      {u"割安感",
       {u"割安感"},
       {{0, u"PER", {C(1241, 40)}},
        {0, u"PER", {C(1216, 41), T(u"～"), C(1217, 42)}},
        {0, u"PBR", {C(1242, 43)}},
        {0, u"PBR", {C(1218, 44), T(u"～"), C(1219, 45)}}}},
      {u"トレンド",
       {u"トレンド"},
       {{0, u"一目均衡表", {C(1229, 60)}},
        {0, u"移動平均(日足)",
         {F(1349, [] { return DayMoveAve[0]; }), T(u"日と"), F(1350, [] { return DayMoveAve[1]; }), T(u"日で"),
          C(1230, 61)}},
        {0, u"移動平均(週足)",
         {F(1351, [] { return WeekMoveAve[0]; }), T(u"週と"), F(1352, [] { return WeekMoveAve[1]; }), T(u"週で"),
          C(1231, 62)}},
        {0, u"移動平均(月足)",
         {F(1353, [] { return MonthMoveAve[0]; }), T(u"月と"), F(1354, [] { return MonthMoveAve[1]; }), T(u"月で"),
          C(1232, 63)}},
        {0, u"MACD", {C(1233, 64)}},
        {0, u"MACDが0より", {C(1234, 65)}},
        {0, u"パラボリック", {C(1235, 66)}}}},
      {u"天井･底",
       {u"天井・底"},
       {{0, u"サイコロジカル", {T(u"買い"), C(1213, 80), T(u"売り"), C(1239, 81)}},
        {0, u"RCI", {T(u"買い"), C(1223, 82), T(u"売り"), C(1224, 89)}},
        {0, u"RSI", {T(u"買い"), C(1222, 83), T(u"売り"), C(1225, 90), C(1226, 91)}},
        {0, u"DMI", {C(1228, 84)}},
        {0, u"乖離率",
         {F(1350, [] { return Kairi[0]; }), T(u"日を基準"), C(1214, 85), T(u"～"), C(1240, 86)}},
        {0, u"ストキャスティクス", {T(u"買い"), C(1241, 87), T(u"売り"), C(1215, 88)}}}},
      {u"その他",
       {u"その他"},
       {{0, u"ボリュームレシオ", {C(1215, 100), T(u"～"), C(1243, 101)}},
        {0, u"ボリンジャーバンド",
         {F(1350, [] { return DayMoveAve[0]; }), T(u"日を基準"), T(u"上"), C(1244, 102), T(u"下"), C(1216, 103)}}}},
      {u"出来高・信用・お気に入り",
       {u"出来高の変動", u"信用倍率", u"お気に入りフォルダに登録されている銘柄のみで検索"},
       {{0, u"直近", {C(1400, 120), T(u"日の平均が、その前"), C(1403, 121), T(u"日の平均の"), C(1401, 122),
                      C(1402, 123)}},
        {1, u"信用取引", {C(1404, 124)}},
        {1, u"信用倍率", {C(1405, 125), C(1406, 126)}},
        {2, u"フォルダ", {C(1408, 127)}}}},
  };
  return pages;
}

// A "上位" combo and its two range combos (page 2 and 3).
struct TopPair {
  int top, lo, hi;
};
// On pages 2 and 3, picking a top-percent choice disables its two range combos, and a range choice
// disables the top combo (see ComboChanged).
constexpr TopPair kTopPairs[] = {{1237, 1230, 1231}, {1251, 1232, 1352}, {1241, 1216, 1217}, {1242, 1218, 1219}};

// The check icons of the page list (X_CHECKOFF, X_CHECKON), 12 x 12.
QIcon CheckIcon(bool on) {
  // Drawn on each call: a grey 11 x 11 frame in a white 12 x 12 pixmap, with a two-stroke black
  // tick when on.
  QPixmap pm(12, 12);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(0, 0, 11, 11);
  if (on) {
    p.setPen(QPen(QColor(0, 0, 0), 2));
    p.drawLine(2, 6, 5, 9);
    p.drawLine(5, 9, 10, 2);
  }
  return QIcon(pm);
}

}  // namespace

// --- radar chart ---------------------------------------------------------------------------------

namespace {
// One colour per radar page, in page order, for its area and its legend mark.
const QColor kPageColour[SCRE_RADAR_PAGES] = {QColor(255, 51, 0),   QColor(255, 0, 255),   QColor(255, 153, 0),
                                              QColor(204, 255, 0), QColor(102, 255, 102), QColor(0, 102, 255)};
QPoint Q(RadarPoint p) { return {p.x, p.y}; }
constexpr int kMarkWidth = 9;  // the colour mark before a label's text, with its space

// InstalledFace picks the face for the named font. The same 11-pixel unantialiased font is used
// for measuring (LegendFor) and drawing (Render), so the labels fit the places measured.
QFont RadarFont() {
  QFont font(InstalledFace(u"ＭＳ 明朝"_qs));
  font.setPixelSize(11);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// The legend's places for the labels in the radar's font.
RadarLegend LegendFor(const QFont& font) {
  const QFontMetrics fm(font);
  int w[SCRE_RADAR_PAGES];
  for (int k = 0; k < SCRE_RADAR_PAGES; ++k)
    w[k] = kMarkWidth + fm.horizontalAdvance(QString::fromUtf16(Pages()[k].row_text));
  return ScreRadarLegend(w, fm.height());
}
}  // namespace

// The size is fixed once, to the legend's size in the radar font.
ScreeningRadar::ScreeningRadar(QWidget* parent) : QWidget(parent) {
  setObjectName(u"1284"_qs);
  const RadarLegend legend = LegendFor(RadarFont());
  setFixedSize(legend.w, legend.h);
}

// Reads exactly SCRE_RADAR_PAGES values, redraws the image at once and asks for a repaint.
void ScreeningRadar::SetValues(const int values[6]) {
  std::copy(values, values + SCRE_RADAR_PAGES, values_);
  Render();
  update();
}

// A new size needs a new image, since paintEvent only copies image_.
void ScreeningRadar::resizeEvent(QResizeEvent*) { Render(); }

// Draws off screen into image_: the hexagon from ScreRadarShape, then for each page a filled
// quadrilateral from the centre through the between point before it, its value point and the
// between point after it, then grey spokes to the corners and the legend.
void ScreeningRadar::Render() {
  image_ = QImage(size(), QImage::Format_RGB32);
  image_.fill(palette().color(QPalette::Window));
  const RadarShape r = ScreRadarShape(width(), height(), values_);
  QPainter p(&image_);
  p.setRenderHint(QPainter::Antialiasing, false);
  QPolygon hex;
  for (const RadarPoint& c : r.corner) hex << Q(c);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(Qt::white);
  p.drawPolygon(hex);
  p.setPen(Qt::NoPen);
  for (int k = 0; k < SCRE_RADAR_PAGES; ++k) {
    // Wraps page 0 to the last between point: with six pages, k = 0 gives before = 5.
    const int before = (k + SCRE_RADAR_PAGES - 1) % SCRE_RADAR_PAGES;
    p.setBrush(kPageColour[k]);
    QPolygon area;
    area << Q(r.centre) << Q(r.between[before]) << Q(r.point[k]) << Q(r.between[k]);
    p.drawPolygon(area);
  }
  p.setPen(QColor(204, 204, 204));
  for (const RadarPoint& c : r.corner) p.drawLine(Q(r.centre), Q(c));
  // The legend around the hexagon: five 1-pixel strokes of the page's colour, then its name.
  const QFont font = RadarFont();
  const QFontMetrics fm(font);
  const RadarLegend legend = LegendFor(font);
  p.setFont(font);
  for (int k = 0; k < SCRE_RADAR_PAGES; ++k) {
    const QPoint at = Q(legend.at[k]);
    // The 5-pixel mark is centred on the line height, e.g. height 13 puts its top 4 pixels below
    // the label's top.
    const int mark = at.y() + (fm.height() - 5) / 2;
    p.setPen(kPageColour[k]);
    for (int i = 0; i < 5; ++i) p.drawLine(at.x(), mark + i, at.x() + 6, mark + i);
    p.setPen(Qt::black);
    p.drawText(at.x() + kMarkWidth, at.y() + fm.ascent(), QString::fromUtf16(Pages()[k].row_text));
  }
}

void ScreeningRadar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

// --- the window ----------------------------------------------------------------------------------

ScreeningWindow::ScreeningWindow(QWidget* owner) : QDialog(owner) {
  setObjectName(u"SCREMAIN"_qs);
  setWindowTitle(u"株式銘柄スクリーニング"_qs);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  // A window of its own rather than a dialog of the main window: a search with hits
  // minimises it, and a window manager minimises a dialog together with the window it
  // belongs to (here the main window and every list over it).
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  auto* outer = new QVBoxLayout(this);
  // One size for every page: the buttons stay where they are while the user leafs through.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  auto* top = new QHBoxLayout;
  // One row per page; row r selects page r + 1.
  list_ = new QTableWidget(SCRE_PAGES, 1, this);
  list_->setObjectName(u"1274"_qs);
  list_->setHorizontalHeaderLabels({u"分類"_qs});
  list_->setColumnWidth(0, 230);
  list_->verticalHeader()->hide();
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setIconSize(QSize(12, 12));
  list_->setTabKeyNavigation(false);
  for (int r = 0; r < SCRE_PAGES; ++r) list_->setItem(r, 0, new QTableWidgetItem(QString::fromUtf16(Pages()[r].row_text)));
  // Fitted after the rows are filled, since it measures them.
  FitPageList();
  top->addWidget(list_, 0, Qt::AlignTop);

  auto* side = new QVBoxLayout;
  auto* group_row = new QHBoxLayout;
  group_ = new QComboBox(this);
  group_->setObjectName(u"1283"_qs);
  group_->setMinimumWidth(200);
  auto* organise = new QPushButton(u"グループの整理"_qs, this);
  organise->setObjectName(u"1347"_qs);
  organise->setAutoDefault(false);
  group_row->addWidget(group_);
  group_row->addWidget(organise);
  side->addLayout(group_row);
  radar_ = new ScreeningRadar(this);
  side->addWidget(radar_);
  auto* buttons = new QHBoxLayout;
  auto* init = new QPushButton(u"全て初期化"_qs, this);
  init->setObjectName(u"1273"_qs);
  auto* search = new QPushButton(u"検索"_qs, this);
  search->setObjectName(u"1275"_qs);
  auto* close_b = new QPushButton(u"閉じる"_qs, this);
  close_b->setObjectName(u"2"_qs);
  for (QPushButton* b : {init, search, close_b}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  side->addLayout(buttons);
  top->addLayout(side);
  outer->addLayout(top);
  page_holder_ = new QWidget(this);
  page_area_ = new QVBoxLayout(page_holder_);
  page_area_->setContentsMargins(0, 0, 0, 0);
  page_area_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  outer->addWidget(page_holder_);

  connect(organise, &QPushButton::clicked, this, &ScreeningWindow::OrganiseGroups);
  connect(init, &QPushButton::clicked, this, &ScreeningWindow::ClearAll);
  connect(search, &QPushButton::clicked, this, &ScreeningWindow::Search);
  connect(close_b, &QPushButton::clicked, this, &QDialog::close);
  if (g_placement) ApplyWindowPlacement(this, *g_placement);

  // Order matters. The group combo and ScreLoadGroup load the selected group's conditions;
  // FitPageHolder builds every page to size the holder and leaves page_ at 1; BuildPage then
  // builds page 1 for good, and FillCombos and Recompute show the conditions. The list's selection
  // signal is connected only after selectRow(0), so that first selection does not reach
  // ListRowChanged.
  FillGroupCombo();
  ScreLoadGroup();
  FitPageHolder();
  BuildPage();
  FillCombos();
  Recompute();
  list_->selectRow(0);
  connect(group_, &QComboBox::activated, this, &ScreeningWindow::GroupChosen);
  connect(list_, &QTableWidget::itemSelectionChanged, this, &ScreeningWindow::ListRowChanged);
}

// Both closing and destruction call Closing; closed_ makes the second call return at once, so
// Store and the placement read run once.
ScreeningWindow::~ScreeningWindow() { Closing(); }

void ScreeningWindow::closeEvent(QCloseEvent* e) {
  Closing();
  QDialog::closeEvent(e);
}

void ScreeningWindow::Closing() {
  if (closed_) return;
  closed_ = true;
  // Edits of the open page belong to the group like every other edit.
  Store();
  if (g_placement) ReadWindowPlacement(this, *g_placement);
  if (g_window == this) g_window = nullptr;
}

// Null for an id that is not on the open page, so callers can ask for any id.
QComboBox* ScreeningWindow::Combo(int id) const {
  const auto it = combos_.find(id);
  return it == combos_.end() ? nullptr : it->second;
}

// With the signals blocked, neither clear nor setCurrentIndex reaches a handler; ScreGroupSelect
// picks the shown group.
void ScreeningWindow::FillGroupCombo() {
  const QSignalBlocker block(group_);
  group_->clear();
  for (int g = 0; g < ScreGroupNum && g < SCRE_GROUP_MAX; ++g) group_->addItem(FromCp932(ScreGroup[g].name));
  group_->setCurrentIndex(ScreGroupSelect);
}

void ScreeningWindow::FitPageList() {
  // The column takes its widest row, and the list every row: no page is scrolled out of view.
  list_->resizeColumnToContents(0);
  // The column is at least 230 pixels and the list at least 250; the height is the header plus
  // every row plus the frame.
  list_->setColumnWidth(0, std::max(230, list_->columnWidth(0)));
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int frame = 2 * list_->frameWidth();
  list_->setFixedWidth(std::max(250, list_->columnWidth(0) + frame));
  list_->setFixedHeight(list_->horizontalHeader()->sizeHint().height() + list_->verticalHeader()->length() + frame);
}

void ScreeningWindow::FitPageHolder() {
  // Every page is built once to find the largest; the holder keeps that size for all.
  QSize largest;
  // page_ is the loop variable because BuildPage reads it; it is set back to 1 after the loop.
  for (page_ = 1; page_ <= SCRE_PAGES; ++page_) {
    BuildPage();
    panel_->ensurePolished();
    largest = largest.expandedTo(panel_->sizeHint());
  }
  page_ = 1;
  page_holder_->setFixedSize(largest);
}

// Rebuilds the panel of page_ from scratch: the old panel and its controls are deleted, and
// combos_ and slots_ are refilled with this page's ids only. In each row the label takes column 0
// and the items follow from column 1.
void ScreeningWindow::BuildPage() {
  combos_.clear();
  slots_.clear();
  delete panel_;
  const PageDef& def = Pages()[page_ - 1];
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("SCRESUB%1").arg(page_));
  auto* panel_layout = new QVBoxLayout(panel_);
  std::vector<QGridLayout*> grids;
  for (const char16_t* title : def.boxes) {
    auto* box = new QGroupBox(QString::fromUtf16(title), panel_);
    grids.push_back(new QGridLayout(box));
    panel_layout->addWidget(box);
  }
  std::vector<int> rows_in(grids.size(), 0);
  for (const Row& row : def.rows) {
    // Each box counts its own rows: on page 7, box 1 gets the 信用取引 row at 0 and the 信用倍率 row at 1.
    QGridLayout* grid = grids[row.box];
    const int r = rows_in[row.box]++;
    grid->addWidget(new QLabel(QString::fromUtf16(row.label), panel_), r, 0);
    int col = 1;
    for (const Item& item : row.items) {
      if (item.slot >= 0) {
        auto* combo = new QComboBox(panel_);
        combo->setObjectName(QString::number(item.id));
        combo->addItems(ChoiceTexts(item.slot));
        combos_[item.id] = combo;
        slots_[item.id] = item.slot;
        const int id = item.id;
        // The captured id lets ComboChanged apply the enable rules of that control.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, id] { ComboChanged(id); });
        grid->addWidget(combo, r, col++);
      } else if (item.value) {
        // The field shows the setting as it is when the page is built; it changes only when the
        // page is rebuilt.
        auto* field = new QLineEdit(QString::number(item.value()), panel_);
        field->setObjectName(QString::number(item.id));
        field->setReadOnly(true);
        field->setFixedWidth(36);
        grid->addWidget(field, r, col++);
      } else {
        grid->addWidget(new QLabel(QString::fromUtf16(item.text), panel_), r, col++);
      }
    }
  }
  // Goes into the fixed-size holder, which FitPageHolder sized for the largest page.
  page_area_->addWidget(panel_);
  panel_->show();
}

// filling_ keeps ComboChanged from running while indices are set, so no enable rule runs here;
// every combo is enabled again.
void ScreeningWindow::FillCombos() {
  // A folder condition beyond the folders (one was deleted meanwhile) is dropped.
  if (page_ == 7 && (ScreCond[127] < 0 || ScreCond[127] > Group_Num)) ScreCond[127] = 0;
  filling_ = true;
  for (auto& [id, combo] : combos_) {
    const int v = ScreCond[slots_[id]];
    // A stored value outside the combo's items shows as index 0.
    combo->setCurrentIndex(v >= 0 && v < combo->count() ? v : 0);
    combo->setEnabled(true);
  }
  filling_ = false;
}

void ScreeningWindow::Store() {
  // Only the open page's combos are written; every other slot keeps its ScreCond value. A combo
  // with no current item (-1) stores 0.
  for (const auto& [id, combo] : combos_) ScreCond[slots_[id]] = combo->currentIndex() < 0 ? 0 : combo->currentIndex();
  ScreStoreGroup();
}

// Rereads the selected group into ScreCond and shows it; the group dialog calls this after each
// change.
void ScreeningWindow::Load() {
  ScreLoadGroup();
  FillCombos();
  Recompute();
}

// Each rule looks only at the control that changed. For a top/range pair, a top choice other than
// none disables the range combos, and a range choice disables the top. On page 7, none in 1400
// disables 1403, 1401 and 1402, and a choice in 1405 disables 1404. Ids not on the open page give
// null from Combo, so these rules do nothing on pages where the ids mean other controls.
void ScreeningWindow::ComboChanged(int id) {
  if (filling_) return;
  auto set_enabled = [this](int target, bool on) {
    if (QComboBox* c = Combo(target)) c->setEnabled(on);
  };
  auto index = [this](int target) {
    QComboBox* c = Combo(target);
    return c ? c->currentIndex() : 0;
  };
  for (const TopPair& t : kTopPairs) {
    if (id == t.top) {
      set_enabled(t.lo, index(t.top) == 0);
      set_enabled(t.hi, index(t.top) == 0);
    } else if (id == t.lo || id == t.hi) {
      set_enabled(t.top, index(t.lo) == 0 && index(t.hi) == 0);
    }
  }
  if (page_ == 7) {
    if (id == 1400)
      for (int other : {1403, 1401, 1402}) set_enabled(other, index(1400) != 0);
    if (id == 1405) set_enabled(1404, index(1405) == 0);
  }
}

// Reads ScreCond only, so a combo edit shows in the checks and the radar after a Store, e.g. on a
// page change or a search. Each page's check state is also kept as the item's Qt::UserRole data.
void ScreeningWindow::Recompute() {
  for (int p = 0; p < SCRE_PAGES; ++p)
    if (QTableWidgetItem* item = list_->item(p, 0)) {
      const bool on = ScrePageSet(ScreCond, p);
      item->setIcon(CheckIcon(on));
      item->setData(Qt::UserRole, on);
    }
  int values[SCRE_RADAR_PAGES];
  for (int p = 0; p < SCRE_RADAR_PAGES; ++p) values[p] = ScreRadarValue(ScreCond, p);
  radar_->SetValues(values);
}

// Switches to page p, counted from 1; selecting the row may already have switched through
// ListRowChanged, which then set page_ to p.
void ScreeningWindow::ShowPage(int p) {
  if (p < 1 || p > SCRE_PAGES) return;
  list_->selectRow(p - 1);
  if (p != page_) {  // the list's signal did not switch (already selected)
    last_row_ = p - 1;
    Store();
    page_ = p;
    BuildPage();
    FillCombos();
    Recompute();
  }
}

// Stores before page_ changes, so Store writes the old page's combos. last_row_ makes a
// reselection of the same row do nothing.
void ScreeningWindow::ListRowChanged() {
  const QList<QTableWidgetItem*> items = list_->selectedItems();
  if (items.isEmpty()) return;
  const int row = items.first()->row();
  if (row == last_row_) return;
  last_row_ = row;
  Store();
  page_ = row + 1;
  BuildPage();
  FillCombos();
  Recompute();
  list_->setFocus();
}

// Clears the slots of every page, not only the open one; the group is saved by the next Store.
void ScreeningWindow::ClearAll() {
  std::fill(std::begin(ScreCond), std::end(ScreCond), 0);
  FillCombos();
  Recompute();
}

// in_use is kept for the whole search. Store first so the search reads the open page's edits; a
// result of 0 or less leaves the window as it is. With hits the result list replaces any open one
// and this window is minimised.
void ScreeningWindow::Search() {
  WindowInUse in_use(this);
  Store();
  Recompute();
  if (RunScreening() <= 0) return;
  ShowResultList();
  showMinimized();
  // Putting the hits away brings the window back.
  if (QWidget* hits = OpenResultList())
    connect(hits, &QObject::destroyed, this, [this] {
      // Only when still minimised, so a window the user restored meanwhile is left as it is.
      if (isMinimized()) showNormal();
    });
}

// An index outside the groups is ignored. The old group is stored before switching, so its edits
// stay with it.
void ScreeningWindow::GroupChosen(int index) {
  if (index < 0 || index >= ScreGroupNum) return;
  Store();
  ScreSelectGroup(index);
  FillCombos();
  Recompute();
}

// Storing first keeps the open page's edits in the current group while the dialog changes the
// groups.
void ScreeningWindow::OrganiseGroups() {
  WindowInUse in_use(this);
  Store();
  ScreeningGroupDialog dlg(this);
  dlg.exec();
}

// --- the group dialog ------------------------------------------------------------------------------

ScreeningGroupDialog::ScreeningGroupDialog(ScreeningWindow* owner) : QDialog(owner), owner_(owner) {
  setObjectName(u"SCREENING_GROUP"_qs);
  setWindowTitle(u"スクリーンニング・グループの新規追加、削除、名称変更"_qs);
  auto* layout = new QVBoxLayout(this);
  field_ = new QLineEdit(FromCp932(ScreGroup[ScreGroupSelect].name), this);
  field_->setObjectName(u"1100"_qs);
  field_->setMaxLength(255);
  layout->addWidget(field_);
  text_ = new QLabel(u" "_qs, this);
  text_->setObjectName(u"1236"_qs);
  layout->addWidget(text_);
  const NamingButtons b = AddNamingButtons(this, layout, 1237, 1238);
  connect(b.add, &QPushButton::clicked, this, &ScreeningGroupDialog::NewGroup);
  connect(b.ok, &QPushButton::clicked, this, &ScreeningGroupDialog::Ok);
  connect(b.del, &QPushButton::clicked, this, &ScreeningGroupDialog::Delete);
  connect(b.cancel, &QPushButton::clicked, this, &ScreeningGroupDialog::Cancel);
}

// When ScreNewGroup makes no group, nothing changes. Otherwise the field shows the selected
// group's name, ready for renaming with OK.
void ScreeningGroupDialog::NewGroup() {
  if (!ScreNewGroup()) return;
  owner_->FillGroupCombo();
  owner_->Load();
  field_->setText(FromCp932(ScreGroup[ScreGroupSelect].name));
  text_->setText(u"以下のグループを作成しました。名前は変更できます。"_qs);
}

// Renames the selected group to the field's text in CP932, refreshes the owner and closes.
void ScreeningGroupDialog::Ok() {
  ScreRenameGroup(ToCp932(field_->text()).c_str());
  owner_->FillGroupCombo();
  owner_->Load();
  accept();
}

void ScreeningGroupDialog::Delete() {
  if (!ScreDeleteGroup()) return;
  owner_->FillGroupCombo();
  owner_->Load();
  accept();
}

// Cancel still reloads: a group made with the new button stays made.
void ScreeningGroupDialog::Cancel() {
  owner_->FillGroupCombo();
  owner_->Load();
  reject();
}

// --- opening and the command -------------------------------------------------------------------------

ScreeningWindow* OpenScreeningWindow() { return g_window; }

// To close, the pointer is cleared first, so Closing leaves g_window alone; to open, a new window
// is made with g_owner as its parent.
void ToggleScreeningWindow() {
  if (g_window) {
    ScreeningWindow* w = g_window;  // the destructor stores the page and keeps the placement
    g_window = nullptr;
    CloseWindowSafely(w);
    return;
  }
  g_window = new ScreeningWindow(g_owner);
  g_window->show();
}

// Must run before the command is used; the command's check mark follows whether the window is
// open.
void RegisterScreeningWindow(QWidget* owner, WinPlacement* placement) {
  g_owner = owner;
  g_placement = placement;
  RegisterCommand(IDM_SCREENING, [](int) { ToggleScreeningWindow(); });
  RegisterCommandCheck(IDM_SCREENING, [] { return g_window != nullptr; });
}
