/*
 * A tool window with two modes: a point-and-figure chart of the shown stock's closes, or a
 * logarithmic comparison of that stock against up to six others. Three of those come from typed
 * codes and three from similarity lists. Both paint functions read g_capture, which is copied from
 * the chart when the window is made and again after every chart paint; the window then refreshes
 * its lists and repaints. The controls in the top band write the shared settings PntFgr,
 * CompareCheck and CompareCode, and the slot stocks that PaintCompare plots. Each mode's command
 * toggles the window: repeating the open mode closes it, and the other mode replaces it.
 */
#include "chart/ui/pnt_fgr_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chart/chart_paint.h"
#include "chart/chart_series.h"
#include "chart/chart_settings.h"
#include "chart/comparison.h"
#include "chart/point_figure.h"
#include "chart/shown_stock.h"
#include "chart/ui/chart_fonts.h"
#include "chart/ui/chart_raster.h"
#include "chart/ui/chart_renderer.h"
#include "db/price_model.h"
#include "db/stock_code.h"
#include "lists/similar_stocks.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/diagnostics.h"
#include "platform/qt/qt_codepage.h"
#include "platform/qt/win_placement_qt.h"
#include "platform/qt/window_in_use.h"
#include "platform/tool_window_closers.h"

// The mode of the latest command. PntFgrLastMode tells PntFgrCommand whether a repeated command
// should close the window instead of reopening it.
int PntFgrMode = PNTFGR_MODE_COMPARE;
int PntFgrLastMode = -1;

namespace {

// Height in pixels of the control band above the drawing area; the area fills the rest of the
// window.
constexpr int TOP_BAND = 60;

// The QPointer becomes null by itself when the window is deleted, so a user-closed window reads as
// no window.
QPointer<PntFgrWindow> g_window;
QWidget* g_owner = nullptr;
WinPlacement* g_placement = nullptr;
// The selected item of each similarity list, kept while the program runs.
int g_list_selection[3] = {0, 0, 0};

// What the chart showed at its last paint: the bar period, the bars shown, the stock and
// its closes over those bars. Both modes draw from this copy, so they never depend on the
// chart's shared series being unchanged since.
struct ChartCapture {
  bool valid = false;
  int ashi = 1, from = 0, to = -1, stock = 0;
  std::vector<int32_t> closes;
} g_capture;

QFont Mincho(int pixels, int weight = 400) { return MakePixelFont(u"ＭＳ 明朝"_qs, pixels, weight); }

// Text from its top-left corner, as the chart writes it.
void TextAt(QPainter& p, const QFont& f, int x, int y, const QString& s) {
  p.setFont(f);
  p.drawText(x, y + QFontMetrics(f).ascent(), s);
}

QColor ColourOf(int32_t c) { return QColor::fromRgb(PixelOf(c)); }

}  // namespace

PntFgrWindow* OpenPntFgrWindow() { return g_window; }

// Clamps the shown range to the stored bars and copies one close per bar, inclusive. DispStart -5
// and DispEnd 99 give from 0, to 99 and 100 closes. An end before the start leaves the copy empty
// but still valid.
void PntFgrCaptureChart() {
  const DispSeries& ds = ChartSeries;
  g_capture.ashi = AshiFlag;
  g_capture.stock = DispNum;
  g_capture.from = std::max(0, ds.DispStart);
  g_capture.to = std::min(MAX_DATE - 1, ds.DispEnd);
  g_capture.closes.clear();
  for (int i = g_capture.from; i <= g_capture.to; ++i) g_capture.closes.push_back(ds.close[i]);
  g_capture.valid = true;
}

// ---- The drawing area ----

PntFgrDrawArea::PntFgrDrawArea(QWidget* parent) : QWidget(parent) {
  setObjectName(u"PntFgrDrawClass"_qs);
  // Both paint functions start by filling the whole image white, so Qt need not erase the area
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PntFgrDrawArea::paintEvent(QPaintEvent*) {
  auto* w = qobject_cast<PntFgrWindow*>(parentWidget());
  if (!w) return;
  PaintBuffered(this, &image_, [w](QImage* img) {
    if (w->Mode() == PNTFGR_MODE_FIGURE) PaintPntFgr(img);
    else PaintCompare(img, w->SlotStocks());
  });
}

// Draws nothing past the white fill when no chart was captured or the figure cannot be built from
// the closes.
void PaintPntFgr(QImage* image) {
  image->fill(Qt::white);
  const int W = image->width(), H = image->height();
  PntFgrFigure fig;
  if (!g_capture.valid ||
      !BuildPntFgr(g_capture.closes.data(), static_cast<int>(g_capture.closes.size()),
                   PntFgrBoxRatio[PntFgrBoxIndex(PntFgr[0])], &fig))
    return;
  const int style = PntFgrMarkStyle(PntFgr[1]);
  // Columns share the width left of the 75-pixel price margin, and rows share the height less 40.
  // W 300 with 9 columns gives cw 25; H 440 with 20 levels gives rh 20.
  const int cw = std::max(1, (W - 75) / fig.nColumns);
  const int rh = std::max(1, (H - 40) / fig.nLevels);
  ChartRaster raster(image);
  QPainter p(image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setPen(Qt::black);
  const QFont font = MakePixelFont(u"ＭＳ ゴシック"_qs, 12);
  for (int i = 0; i <= fig.nLevels - 2; ++i) {
    if (!PntFgrGridRow(i, fig.nLevels)) continue;
    // Grid rows are numbered from the bottom. Each price is written 6 pixels above its dotted line
    // so the 12-pixel text centres on it.
    const int y = (fig.nLevels - i) * rh + rh / 2;
    char text[16];
    std::snprintf(text, sizeof text, "%6d", PntFgrGridPrice(fig.levels[static_cast<size_t>(i)]));
    TextAt(p, font, W - 55, y - 6, QString::fromLatin1(text));
    raster.DottedLine(10, y, W - 65, y, qRgb(0, 0, 255), qRgb(255, 255, 255));
  }
  // x is the centre of the current column and left and right are its edges; all three move one
  // column whenever the mark's sign changes from the previous mark.
  int x = cw / 2 + 10, left = 10, right = 2 * (cw / 2) + 10;
  // y starts at the first box's row. Each rising mark steps up one row before it is drawn and each
  // falling mark steps down one. With 20 levels, first_box 5 and rh 20, y starts at 300 and a
  // first rise is drawn at 280.
  int y = (fig.nLevels - fig.first_box) * rh;
  const QPen cross(ColourOf(Clr_PF_BATSU), 2), circle(ColourOf(Clr_PF_MARU), 2);
  p.setBrush(Qt::NoBrush);
  for (size_t k = 0; k < fig.marks.size(); ++k) {
    if (k > 0 && fig.marks[k] != fig.marks[k - 1]) {
      x += cw;
      left += cw;
      right += cw;
    }
    if (fig.marks[k] > 0) {
      y -= rh;
      p.setPen(cross);
      if (style == 0) {
        p.drawLine(x - cw / 3, y - rh / 3, x + cw / 3, y + rh / 3);
        p.drawLine(x - cw / 3, y + rh / 3, x + cw / 3, y - rh / 3);
      } else {
        // Style 1 draws rises as triangles with the apex up and falls as triangles with the apex
        // down, within the column's edges.
        const QPoint pts[3] = {{right, y + rh / 4 + rh / 8}, {x, y + rh / 8 - rh / 2}, {left, y + rh / 4 + rh / 8}};
        p.drawPolygon(pts, 3);
      }
    } else {
      y += rh;
      p.setPen(circle);
      if (style == 0) {
        p.drawEllipse(QRect(QPoint(x - 3 * cw / 7, y - 3 * rh / 7), QPoint(x + 3 * cw / 7 - 1, y + 3 * rh / 7 - 1)));
      } else {
        const int ty = y - rh / 4 - rh / 8;
        const QPoint pts[3] = {{x, y + rh / 2 - rh / 8}, {left, ty}, {right, ty}};
        p.drawPolygon(pts, 3);
      }
    }
  }
}

void PaintCompare(QImage* image, const int slot_stocks[7]) {
  image->fill(Qt::white);
  const int W = image->width(), H = image->height();
  if (!g_capture.valid) return;
  int stocks[COMPARE_SLOTS];
  for (int s = 0; s < COMPARE_SLOTS; ++s) stocks[s] = slot_stocks[s];
  // Slot 0 is always the captured stock, whatever the window's own slot holds.
  stocks[0] = g_capture.stock;
  ComparePlot plot;
  BuildComparePlot(stocks, g_capture.ashi, g_capture.from, g_capture.to, W, H, &plot);
  ChartRaster raster(image);
  const QRgb black = qRgb(0, 0, 0), grey = qRgb(0x80, 0x80, 0x80), white = qRgb(255, 255, 255);
  // The frame's outline: right and bottom edge left out, as every rectangle.
  raster.Line(40, 10, W - 82, 10, black);
  raster.Line(W - 83, 10, W - 83, H - 30, black);
  raster.Line(W - 83, H - 31, 40, H - 31, black);
  raster.Line(40, H - 31, 40, 10, black);
  QPainter p(image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  const QFont font = MakePixelFont(u"ＭＳ ゴシック"_qs, 12);
  p.setPen(Qt::black);
  char text[32];
  for (const CompareGridLine& g : plot.grid) {
    if (g.label) {
      std::snprintf(text, sizeof text, "%5d%%", g.level);
      TextAt(p, font, 0, g.y - 4, QString::fromLatin1(text));
    }
    if (g.solid) raster.Line(40, g.y, W - 82, g.y, black);
    else raster.DottedLine(40, g.y, W - 82, g.y, grey, white);
  }
  for (const CompareDateMark& d : plot.dates) {
    if (d.line) raster.DottedLine(d.x, H - 30, d.x, 10, grey, white);
    if (d.label) TextAt(p, font, d.label_x, H - 22, QString::fromLatin1(d.text.c_str()));
  }
  // Slots are drawn from last to first, so slot 0, the shown stock, ends up on top.
  for (int s = COMPARE_SLOTS - 1; s >= 0; --s) {
    if (plot.stock[s] < 0) continue;
    const std::vector<double>& v = plot.values[s];
    const CompareSlotStyle& st = CompareSlotStyles[s];
    const QRgb colour = PixelOf(st.colour);
    std::vector<QPoint> pts;
    int last_y = -1;
    // A bar without data breaks the line.
    auto flush = [&] {
      // A stretch with a single point draws nothing.
      if (pts.size() >= 2) {
        if (st.dotted) {
          // A dotted series is drawn four times at small offsets to thicken it. The phase carries
          // over between segments, so the dot spacing runs on along the whole line.
          static const QPoint shift[4] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}};
          for (const QPoint& d : shift) {
            int phase = 0;
            for (size_t i = 1; i < pts.size(); ++i)
              raster.Dots(pts[i - 1].x() + d.x(), pts[i - 1].y() + d.y(), pts[i].x() + d.x(), pts[i].y() + d.y(),
                          colour, &phase);
          }
        } else {
          p.setPen(QPen(QColor::fromRgb(colour), 2));
          p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
        }
      }
      pts.clear();
    };
    for (size_t k = 0; k < v.size(); ++k) {
      if (!CompareHasValue(v[k])) {
        flush();
        continue;
      }
      const int y = CompareY(plot.scale, v[k]);
      pts.emplace_back(CompareX(plot.scale, static_cast<int>(k)), y);
      last_y = y;
    }
    flush();
    // last_y is the height of the last bar with data; the stock's name is written beside it. A
    // series with no data at all gets no name.
    if (last_y >= 0) {
      p.setPen(QColor::fromRgb(colour));
      TextAt(p, font, W - 76, last_y - 6, FromCp932(fundamental[plot.stock[s]].name));
    }
  }
}

// ---- The tool window ----

PntFgrWindow::PntFgrWindow(QWidget* owner, int mode) : QWidget(owner, Qt::Window), mode_(mode) {
  setObjectName(u"PntFgrClass"_qs);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(mode == PNTFGR_MODE_FIGURE
                     ? u"Point&Figure"_qs
                     : u"チャートの比較（対数表示）  銘柄コード入力での比較と日足週足月足で似ているチャートの上位を比較"_qs);
  draw_ = new PntFgrDrawArea(this);
  move(500, 20);
  resize(300, 500);
  // The saved placement, when there is one, overrides the default position and size set just
  // above.
  if (g_placement && !ApplyWindowPlacement(this, *g_placement)) PRT("Fail SetPntFgrWinPlace!\n");
  draw_->setGeometry(0, TOP_BAND, width(), std::max(0, height() - TOP_BAND));
  // The chart is captured before the controls are made, because RefreshLists queries similar
  // stocks for the captured stock.
  PntFgrCaptureChart();
  if (mode == PNTFGR_MODE_FIGURE) CreateFigureControls();
  else CreateCompareControls();
  FitControls();
  // Each chart paint recaptures the chart at once, so g_capture always matches the latest paint.
  listener_ = ChartPainted.Add([this] {
    PntFgrCaptureChart();
    // Command 1 is posted: the window follows once the chart's paint is over.
    QMetaObject::invokeMethod(this, [this] { ChartFollowed(); }, Qt::QueuedConnection);
  });
}

PntFgrWindow::~PntFgrWindow() {
  // The listener is removed first, so a later chart paint cannot reach this deleted window.
  ChartPainted.Remove(listener_);
  if (g_placement && !ReadWindowPlacement(this, *g_placement)) PRT("PntFgr画面配置位置取得失敗\n");
  if (g_window == this) g_window = nullptr;
}

void PntFgrWindow::FitControls() {
  // The band's controls stand at fixed places; the window opens wide enough for all of
  // them (the comparison's lists reach far beyond the default width), whatever width the
  // saved placement held.
  int right = 0;
  for (const QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c != draw_) right = std::max(right, c->geometry().right() + 1);
  // The new width is the rightmost control edge plus 10. In figure mode the style list ends at x
  // 294, so a 300-wide window grows to 304. In comparison mode the last list ends at 780, so the
  // window grows to 790.
  const int need = right + 10;
  if (width() < need) resize(need, height());
}

void PntFgrWindow::CreateFigureControls() {
  const QFont f = Mincho(14, 700);
  box_list_ = new QComboBox(this);
  style_list_ = new QComboBox(this);
  for (const char* t : PntFgrBoxText) box_list_->addItem(FromCp932(t));
  style_list_->addItem(u"○"_qs);
  style_list_->addItem(u"△"_qs);
  box_list_->setGeometry(100, 30, 70, 24);
  style_list_->setGeometry(250, 30, 44, 24);
  for (QComboBox* c : {box_list_, style_list_}) {
    c->setObjectName(u"1044"_qs);
    c->setFont(f);
  }
  // Stored indices outside the lists are taken as the nearest entry.
  PntFgr[0] = PntFgrBoxIndex(PntFgr[0]);
  PntFgr[1] = PntFgrMarkStyle(PntFgr[1]);
  // The indices are set before the signals are connected, so these first settings do not call
  // FigureChoiceChanged.
  box_list_->setCurrentIndex(PntFgr[0]);
  style_list_->setCurrentIndex(PntFgr[1]);
  for (QComboBox* c : {box_list_, style_list_}) {
    connect(c, &QComboBox::currentIndexChanged, this, [this] { FigureChoiceChanged(); });
    // Picking an item hands the focus back to the window itself.
    connect(c, &QComboBox::activated, this, [this] { setFocus(); });
  }
}

void PntFgrWindow::FigureChoiceChanged() {
  PntFgr[0] = PntFgrBoxIndex(box_list_->currentIndex());
  PntFgr[1] = PntFgrMarkStyle(style_list_->currentIndex());
  draw_->update();
  setFocus();
}

void PntFgrWindow::CreateCompareControls() {
  const int edit_x[3] = {30, 110, 190}, list_x[3] = {290, 470, 650};
  for (int i = 0; i < 6; ++i) {
    check_[i] = new QCheckBox(this);
    check_[i]->setObjectName(u"1044"_qs);
    // The first three boxes stand 20 pixels left of the code edits, the last three left of the
    // similarity lists. Any click rereads every input.
    check_[i]->setGeometry((i < 3 ? edit_x[i] : list_x[i - 3]) - 20, 32, 20, 20);
    check_[i]->setChecked(CompareCheck[i] != 0);
    connect(check_[i], &QCheckBox::clicked, this, [this] { ReadInputs(); });
  }
  for (int i = 0; i < 3; ++i) {
    edit_[i] = new QLineEdit(this);
    edit_[i]->setObjectName(u"1044"_qs);
    edit_[i]->setGeometry(edit_x[i], 30, 50, 23);
    edit_[i]->setAlignment(Qt::AlignRight);
    // No signal of the edits is connected; a typed code takes effect at the next ReadInputs, after
    // a box click, a list pick or a chart paint.
    edit_[i]->setMaxLength(5);
    edit_[i]->setFont(Mincho(16));
    edit_[i]->setText(FromCp932(Code_to_String(CompareCode[i]).c_str()));
    similar_[i] = new QComboBox(this);
    similar_[i]->setObjectName(u"1044"_qs);
    similar_[i]->setGeometry(list_x[i], 32, 130, 22);
    similar_[i]->setFont(Mincho(12));
    connect(similar_[i], &QComboBox::activated, this, [this] { ReadInputs(); });
  }
  RefreshLists();
}

void PntFgrWindow::RefreshLists() {
  for (int p = 0; p < 3; ++p) {
    QComboBox* list = similar_[p];
    // Signals are blocked while the list is refilled, so clear and addItem do not trigger
    // ReadInputs mid-fill.
    const QSignalBlocker block(list);
    list->clear();
    similar_stocks_[p] = SimilarStocks(g_capture.stock, p, SIMILAR_RESULTS);
    int place = 0;
    // Places are numbered from 1, and each item's data is its stock number, which ReadInputs reads
    // back.
    for (int s : similar_stocks_[p]) list->addItem(FromCp932(SimilarItemText(s, ++place)), s);
    const int sel = g_list_selection[p];
    // The remembered selection is restored, or the first item is chosen when that index no longer
    // exists.
    if (list->count() > 0) list->setCurrentIndex(sel >= 0 && sel < list->count() ? sel : 0);
  }
  ReadInputs();
}

void PntFgrWindow::ReadInputs() {
  // Figure mode makes none of the checkboxes, edits or lists read below.
  if (mode_ != PNTFGR_MODE_COMPARE) return;
  for (int p = 0; p < 3; ++p)
    if (similar_[p]->currentIndex() >= 0) g_list_selection[p] = similar_[p]->currentIndex();
  // Stock numbers must lie in [0, count), with count being LastKabu clamped to the range 0 to
  // MAX_KABU.
  const int count = LastKabu < 0 ? 0 : std::min(LastKabu, MAX_KABU);
  slot_stock_[0] = g_capture.stock;
  for (int i = 0; i < 6; ++i) {
    CompareCheck[i] = check_[i]->isChecked() ? 1 : 0;
    int stock = -1;
    if (i < 3) {
      const std::string text = ToCp932(edit_[i]->text().left(5));
      const int32_t code = String_to_Code(text.c_str());
      stock = code ? Code_to_StockNum(code) : -1;
      // A code of 0 or an unknown code clears the slot and resets both the edit and CompareCode to
      // 0.
      if (stock < 0) {
        PRT("銘柄コードなし %d, code=%d,sTmp=%s,p=%s\n", i, code, text.c_str(), text.c_str());
        if (edit_[i]->text() != u"0"_qs) edit_[i]->setText(u"0"_qs);
        CompareCode[i] = 0;
      } else {
        CompareCode[i] = code;
      }
    } else {
      // The list item carries its stock number.
      const QVariant v = similar_[i - 3]->currentData();
      stock = v.isValid() ? v.toInt() : -1;
    }
    // A slot holds a stock only while its box is checked. A checked weekly list whose item holds
    // 123, with LastKabu 3000, sets slot_stock_[5] to 123.
    slot_stock_[i + 1] = CompareCheck[i] && stock >= 0 && stock < count ? stock : -1;
  }
  draw_->update();
}

void PntFgrWindow::ChartFollowed() {
  if (mode_ == PNTFGR_MODE_COMPARE) RefreshLists();
  // The top 28 pixels hold the company line drawn in paintEvent.
  update(0, 0, width(), 28);
  draw_->update();
}

void PntFgrWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.setPen(Qt::black);
  const QFont f = MakePixelFont(u"ＭＳ ゴシック"_qs, 14, 700);
  const int n = g_capture.stock;
  if (n >= 0 && n < MAX_KABU) {
    const Fundamental& fu = fundamental[n];
    char market[40], line[200];
    // Market 0 gives ten blanks, so the industry stays in the same column.
    if (fu.market == 0) std::snprintf(market, sizeof market, "%10s", "");
    else std::snprintf(market, sizeof market, "%-10s", MarketNameOf(fu.market));
    std::snprintf(line, sizeof line, "%-24s %s %s", fu.company, market, fu.industry);
    TextAt(p, f, 12, 8, FromCp932(line));
  }
  if (mode_ == PNTFGR_MODE_FIGURE) {
    TextAt(p, f, 20, 35, u"一枠の値幅"_qs);
  } else {
    TextAt(p, f, 250, 35, u"日"_qs);
    TextAt(p, f, 430, 35, u"週"_qs);
    TextAt(p, f, 610, 35, u"月"_qs);
  }
}

void PntFgrWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // While the window is minimized, the drawing area keeps its last geometry.
  if (!isMinimized()) draw_->setGeometry(0, TOP_BAND, width(), std::max(0, height() - TOP_BAND));
}

// ---- Commands ----

namespace {
void ClosePntFgrWindow() {
  PntFgrWindow* w = g_window;
  // g_window is cleared before the close, so the command checks already read no window while it
  // goes.
  g_window = nullptr;
  CloseWindowSafely(w);
}
}  // namespace

void PntFgrCommand(int m) {
  PntFgrMode = m;
  // The window is always closed first. A new one is opened when none was open or the mode differs
  // from the last command, so repeating the shown mode only closes it.
  const bool open_new = !g_window || m != PntFgrLastMode;
  ClosePntFgrWindow();
  if (open_new && g_owner) {
    g_window = new PntFgrWindow(g_owner, m);
    g_window->show();
  }
  PntFgrLastMode = m;
}

void RegisterPntFgrWindow(QWidget* owner, WinPlacement* placement) {
  g_owner = owner;
  g_placement = placement;
  RegisterCommand(IDM_PNTFGR, [](int) { PntFgrCommand(PNTFGR_MODE_FIGURE); });
  RegisterCommand(IDM_COMPARE, [](int) { PntFgrCommand(PNTFGR_MODE_COMPARE); });
  // Each command is checked while the open window shows its mode.
  RegisterCommandCheck(IDM_PNTFGR, [] { return g_window && g_window->Mode() == PNTFGR_MODE_FIGURE; });
  RegisterCommandCheck(IDM_COMPARE, [] { return g_window && g_window->Mode() == PNTFGR_MODE_COMPARE; });
  RegisterToolWindowCloser(ClosePntFgrWindow);
}
