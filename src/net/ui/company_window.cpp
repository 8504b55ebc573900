/*
 * Implements the company-information tool window: a top band with name, market and industry, three
 * buttons, and a scrolling view painted into a buffer. The view reads the chart's shown stock
 * (DispNum) on each paint. It shows a notice for an index, the long page with two charts for a
 * stock whose company record has been downloaded, or peer-comparison lines otherwise. Peer
 * statistics are cached per stock in g_stats. RegisterCompanyWindow must run first: it stores the
 * owner and shell and binds the commands that open or close the single window and drive its
 * buttons. A shown-stock listener repaints the window and is removed when the window is destroyed.
 */
#include "net/ui/company_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdio>

#include "chart/shown_stock.h"
#include "db/database_file.h"
#include "db/price_model.h"
#include "net/company_file.h"
#include "net/company_view.h"
#include "net/net_config.h"
#include "net/web_symbol.h"
#include "platform/command_dispatch.h"
#include "platform/command_ids.h"
#include "platform/diagnostics.h"
#include "platform/host.h"
#include "platform/qt/buffered_paint.h"
#include "platform/qt/pixel_font.h"
#include "platform/qt/qt_codepage.h"
#include "platform/qt/win_placement_qt.h"
#include "platform/tool_window_closers.h"
#include "platform/virtual_keys.h"
#include "platform/web_url.h"

namespace {

// Becomes null when the window is deleted after it closes, so the toggle command and the check
// state follow it.
QPointer<CompanyWindow> g_window;
QPointer<QWidget> g_owner;
CompanyWindowShell g_shell;
// Recomputed in Draw whenever its stock differs from DispNum.
FunPeerStats g_stats;  // stock -1 until the first paint

constexpr int kLine = FUN_LINE_HEIGHT;
constexpr int kViewTop = 60;

// The bounds check runs before the fundamental table is indexed.
bool ShownIsIndex() { return DispNum >= 0 && DispNum < LastKabu && (fundamental[DispNum].flag & FLAG_INDEX); }

// The shown stock's downloaded record, or nullptr.
const FunRecord* ShownRecord() {
  // The record is read into the global FunBuf, so the pointer shows only the latest ReadFun
  // result; a zero code means no downloaded record.
  if (DispNum < 0 || DispNum >= LastKabu) return nullptr;
  if (!ReadFun(DispNum, 1) || FunBuf.code == 0) return nullptr;
  return &FunBuf;
}

// Splits a 0xRRGGBB value into its channels; for example, 0x008000 gives (0, 128, 0).
QColor Rgb(unsigned rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Text with its top-left corner at (x, y), as the window's drawing rules place it.
void DrawText(QPainter& p, int x, int y, const std::string& text, std::vector<std::string>* log) {
  // QPainter places text by its baseline, so the font's ascent is added to turn y into the top
  // edge. The raw CP932 text goes to the log, which tests and band checks read back.
  p.drawText(QPoint(x, y + QFontMetrics(p.font()).ascent()), FromCp932(text));
  if (log) log->push_back(text);
}

std::string Printf(const char* format, double v) {
  char buf[64];
  // Output longer than the 64-byte buffer is truncated.
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

void DrawChangeChart(QPainter& p, const FunRecord& r, int scroll, std::vector<std::string>* log) {
  // The box follows the scroll position, so the chart moves with the page.
  const FunChartBox box = FunChartBoxAt(scroll);
  p.setFont(MakePixelFont(u"ＭＳ ゴシック"_qs, 12));
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  p.drawLine(30, box.top, 30, box.bottom);
  p.drawLine(200, box.top, 200, box.bottom);
  for (int y : {box.top, box.mid, box.bottom}) p.drawLine(30, y, 200, y);
  DrawText(p, 10, box.bottom + 10, r.table[0][0], log);
  DrawText(p, 100, box.bottom + 10, r.table[1][0], log);
  DrawText(p, 185, box.bottom + 10, r.table[2][0], log);
  DrawText(p, 65, box.top - 15, "連結決算数値の変動率", log);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  // q1 and q2 lie halfway between the middle line and the top or bottom edge, and they carry the
  // ±30% labels.
  const int q1 = box.mid + (box.top - box.mid) / 2, q2 = box.mid - (box.mid - box.bottom) / 2;
  p.drawLine(115, box.top, 115, box.bottom);
  p.drawLine(30, q1, 200, q1);
  p.drawLine(30, q2, 200, q2);
  DrawText(p, 10, box.mid - 5, "0%", log);
  DrawText(p, 5, q1 - 5, Printf("+%2.0f%%", 30), log);
  DrawText(p, 5, q2 - 5, Printf("-%2.0f%%", 30), log);
  const struct {
    int column;
    unsigned rgb;
  } series[2] = {{1, 0xFF0000}, {8, 0x008000}};
  for (int i = 0; i < 2; ++i) {
    const FunChange c = FunChangeOf(r, series[i].column);
    if (!c.shown) continue;
    p.setPen(QPen(Rgb(series[i].rgb), 2, Qt::SolidLine));
    FunSegment s;
    // The first segment runs from 0 at x=30 to r1 at the middle line x=115, the second from r1 to
    // r2 at x=200; FunClipSegment trims each to the box and reports whether anything remains to
    // draw.
    if (FunClipSegment(box, 30, 0, 115, c.r1, &s)) p.drawLine(s.x0, s.y0, s.x1, s.y1);
    if (c.has_r2 && FunClipSegment(box, 115, c.r1, 200, c.r2, &s)) p.drawLine(s.x0, s.y0, s.x1, s.y1);
    // Legend rows start two lines below the chart's bottom edge, one row per series.
    const int y = (i + 2) * kLine + box.bottom - 5;
    DrawText(p, 5, y, FunColumnLabel[series[i].column], log);
    DrawText(p, 100, y, Printf("%6.2f%%", c.r1), log);
    // When there is no second rate, a dashed placeholder stands in its column.
    DrawText(p, 185, y, c.has_r2 ? Printf("%6.2f%%", c.r2) : std::string("----%"), log);
  }
}

void DrawYearOnYear(QPainter& p, const FunRecord& r, int scroll, std::vector<std::string>* log) {
  const FunChartBox box = FunChartBoxAt(scroll);
  p.setFont(MakePixelFont(u"ＭＳ ゴシック"_qs, 12));
  p.setPen(Qt::black);
  DrawText(p, 230, box.top - kLine, "●連結前年対比", log);
  DrawText(p, 355, box.top - kLine, r.table[1][0], log);
  DrawText(p, 435, box.top - kLine, r.table[2][0], log);
  // Ten rows, for columns 1 to 10; each compares table rows 0 to 1 and then 1 to 2.
  for (int k = 0; k < 10; ++k) {
    const int column = k + 1, y = box.top + kLine * k;
    p.setPen(Qt::black);
    DrawText(p, 245, y, FunColumnLabel[column], log);
    const double f0 = FunCellNumber(r.table[0][column]), f1 = FunCellNumber(r.table[1][column]),
                 f2 = FunCellNumber(r.table[2][column]);
    unsigned rgb = 0;
    // FunVerdict also sets rgb, which colours the verdict text.
    const char* v1 = FunVerdict(f0, f1, &rgb);
    p.setPen(Rgb(rgb));
    DrawText(p, 365, y, v1, log);
    const char* v2 = FunVerdict(f1, f2, &rgb);
    p.setPen(Rgb(rgb));
    DrawText(p, 445, y, v2, log);
  }
}

}  // namespace

CompanyWindow* TheCompanyWindow() { return g_window; }

// ---- the view ---------------------------------------------------------------------------

CompanyView::CompanyView(QWidget* parent) : QWidget(parent) {
  // Strong focus lets the view take the arrow and page keys itself.
  setObjectName(u"WFunDrawWndClass"_qs);
  setFocusPolicy(Qt::StrongFocus);
  bar_ = new QScrollBar(Qt::Vertical, this);
  // The bar's range covers the whole page in lines; SetScroll caps the actual position.
  bar_->setRange(0, FUN_PAGE_LINES);
  bar_->setValue(0);
  // Maps bar actions onto ScrollBy's codes 0 to 4; the thumb drag passes its position.
  connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: ScrollBy(0); break;
      case QAbstractSlider::SliderSingleStepAdd: ScrollBy(1); break;
      case QAbstractSlider::SliderPageStepSub: ScrollBy(2); break;
      case QAbstractSlider::SliderPageStepAdd: ScrollBy(3); break;
      case QAbstractSlider::SliderMove: ScrollBy(4, bar_->sliderPosition()); break;
      default: break;
    }
  });
}

// Lines that fit the current height; a negative height counts as zero.
int CompanyView::PageLines() const { return (height() > 0 ? height() : 0) / kLine; }

// Bar codes and key codes share each step; for example, with a 20-line page, PageDown moves by
// 20/2-1 = 9 lines and PageUp by 1-10 = -9. Unknown actions leave the position as it is.
void CompanyView::ScrollBy(int action, int thumb) {
  const int page = PageLines();
  int pos = scroll_;
  switch (action) {
    case 0: case VK_UP: pos -= 1; break;
    case 1: case VK_DOWN: pos += 1; break;
    case 2: case VK_PRIOR: pos += 1 - page / 2; break;
    case 3: case VK_NEXT: pos += page / 2 - 1; break;
    case 4: pos = thumb; break;
    default: return;
  }
  SetScroll(pos);
}

// Each 120-unit wheel notch moves three lines against the wheel direction: +120 gives -3, and
// deltas under 120 give 0.
void CompanyView::WheelBy(int delta) { SetScroll(scroll_ + delta / -120 * 3); }

// Clamps to 0..FUN_PAGE_LINES-PageLines(), and forces 0 for an index or a stock with no record,
// since those pages do not scroll. At or past the last position the bar is pinned to its maximum.
// A repaint happens only when the position actually changed.
void CompanyView::SetScroll(int pos) {
  const int before = scroll_;
  if (pos < 0) pos = 0;
  if (ShownIsIndex() || !ShownRecord()) pos = 0;
  const int last = FUN_PAGE_LINES - PageLines();
  // The bar's signals are blocked while it is set from here.
  QSignalBlocker block(bar_);
  bar_->setValue(pos);
  if (pos >= last) {
    pos = last > 0 ? last : 0;
    bar_->setValue(FUN_PAGE_LINES);
  }
  scroll_ = pos;
  if (scroll_ != before) update();
}

void CompanyView::resizeEvent(QResizeEvent*) {
  // Keeps the scroll bar on the right edge at full height.
  const int w = bar_->sizeHint().width();
  bar_->setGeometry(width() - w, 0, w, height());
}

void CompanyView::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up: ScrollBy(VK_UP); break;
    case Qt::Key_Down: ScrollBy(VK_DOWN); break;
    case Qt::Key_PageUp: ScrollBy(VK_PRIOR); break;
    case Qt::Key_PageDown: ScrollBy(VK_NEXT); break;
    // Other keys go to QWidget so they can reach the parent window.
    default: QWidget::keyPressEvent(e);
  }
}

void CompanyView::wheelEvent(QWheelEvent* e) { WheelBy(e->angleDelta().y()); }

void CompanyView::paintEvent(QPaintEvent*) {
  // PaintBuffered draws into image_ via Draw and then shows it.
  PaintBuffered(this, &image_, [this](QImage* img) { Draw(img); });
}

void CompanyView::Draw(QImage* image) {
  // Each paint rebuilds the logged texts, so Texts() always reflects the last paint.
  texts_.clear();
  QPainter p(image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.fillRect(image->rect(), Qt::white);
  p.setPen(Qt::black);
  const int page = PageLines();
  // g_stats starts at stock -1, so the first paint computes it; later paints reuse it while the
  // shown stock stays the same.
  if (g_stats.stock != DispNum) g_stats = ComputePeerStats(DispNum);
  p.setFont(MakePixelFont(u"ＭＳ ゴシック"_qs, 14));
  if (ShownIsIndex()) {
    DrawText(p, 10, 42, "指標のため「企業情報」なし。", &texts_);
    return;
  }
  if (const FunRecord* r = ShownRecord()) {
    const FunRecord record = *r;  // the buffer may be read again while drawing
    // Each visible line e shows page line scroll_+e, drawn from the copied record and the peer
    // statistics.
    for (int e = 0; e < page; ++e) DrawText(p, 9, kLine * e, FunLongLine(scroll_ + e, record, g_stats), &texts_);
    DrawChangeChart(p, record, scroll_, &texts_);
    DrawYearOnYear(p, record, scroll_, &texts_);
    return;
  }
  // Without a record, the view shows the unscrolled peer lines.
  for (int i = 0; i < page; ++i) DrawText(p, 10, kLine * i, FunShortLine(i, g_stats), &texts_);
}

// ---- the window -------------------------------------------------------------------------

CompanyWindow::CompanyWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(u"WFunClass"_qs);
  // Stats from a previous window are dropped here.
  g_stats = FunPeerStats{};  // computed again at the first paint
  setWindowTitle(u"企業情報"_qs);
  // Closing deletes the window, which nulls g_window.
  setAttribute(Qt::WA_DeleteOnClose);
  setGeometry(500, 20, 300, 500);
  // The default geometry stays in place unless the shell holds a saved placement.
  if (g_shell.placement) ApplyWindowPlacement(this, *g_shell.placement);
  view_ = new CompanyView(this);
  QFont font(InstalledFace(u"ＭＳ Ｐゴシック"_qs));
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  auto button = [&](const QString& text, int id) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::number(id));
    b->setFont(font);
    b->setFixedSize(78, 22);
    // With no focus on the buttons, keys stay with the window and reach the view.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  performance_ = button(u"Yahoo!の情報"_qs, IDM_FUN_PERFORMANCE);
  detail_ = button(u"詳細情報"_qs, IDM_FUN_DETAIL);
  homepage_ = button(u"ホームページ"_qs, IDM_FUN_HOMEPAGE);
  connect(performance_, &QPushButton::clicked, this, [] { OnCommand(IDM_FUN_PERFORMANCE); });
  connect(detail_, &QPushButton::clicked, this, [] { OnCommand(IDM_FUN_DETAIL); });
  connect(homepage_, &QPushButton::clicked, this, [] { OnCommand(IDM_FUN_HOMEPAGE); });
  // The handle is kept so the destructor can remove this listener.
  listener_ = ShownStockChanged.Add([this](int) { Refresh(); });
  UpdateButtons();
}

CompanyWindow::~CompanyWindow() { ShownStockChanged.Remove(listener_); }

// Returns null for any id other than the three button commands.
QPushButton* CompanyWindow::Button(int id) const {
  switch (id) {
    case IDM_FUN_DETAIL: return detail_;
    case IDM_FUN_HOMEPAGE: return homepage_;
    case IDM_FUN_PERFORMANCE: return performance_;
  }
  return nullptr;
}

void CompanyWindow::Refresh() {
  UpdateButtons();
  // Only the top 28-pixel band is repainted, along with the view.
  update(0, 0, width(), 28);
  view_->update();
}

void CompanyWindow::UpdateButtons() {
  const bool company = DispNum >= 0 && DispNum < LastKabu && !ShownIsIndex();
  // Detail stays off for the sample database, for an index, or when no stock is shown.
  detail_->setEnabled(!fSampleDB && company);
  const FunRecord* r = ShownRecord();
  // The address came from a page: only a plain web address is offered (and checked again on click).
  homepage_->setEnabled(r && IsWellFormedWebUrl(r->text[FUN_HOMEPAGE]));
  // The performance page needs no record, so its button stays on.
  performance_->setEnabled(true);
}

void CompanyWindow::resizeEvent(QResizeEvent*) {
  // The view takes everything below the 60-pixel band; a shorter window gives it zero height.
  view_->setGeometry(0, kViewTop, width(), height() > kViewTop ? height() - kViewTop : 0);
  performance_->move(12, 30);
  detail_->move(110, 30);
  homepage_->move(210, 30);
}

void CompanyWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(MakePixelFont(u"ＭＳ ゴシック"_qs, 14, 700));
  p.setPen(Qt::black);
  // Clearing first keeps BandText() empty when no stock is shown.
  band_.clear();
  if (DispNum < 0 || DispNum >= LastKabu) return;
  const Fundamental& f = fundamental[DispNum];
  char market[64];
  // Both branches fill a 10-column field, so the industry lands in the same place with or without
  // a market name.
  if (f.market == 0) std::snprintf(market, sizeof market, "%10s", "");
  else std::snprintf(market, sizeof market, "%-10s", MarketNameOf(f.market));
  char text[256];
  // The 24-wide company field aligns the rest of the band, and text beyond 255 bytes is cut.
  std::snprintf(text, sizeof text, "%-24s %s %s", f.company, market, f.industry);
  band_ = text;
  DrawText(p, 12, 8, band_, nullptr);
}

void CompanyWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Other keys are rebuilt as a fresh event and handed to the view, so arrows and page keys scroll
  // while the window has focus.
  QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
  view_->keyPressEvent(&copy);
}

void CompanyWindow::wheelEvent(QWheelEvent* e) { view_->WheelBy(e->angleDelta().y()); }

void CompanyWindow::closeEvent(QCloseEvent* e) {
  // The placement is stored before the close goes on and the window is deleted.
  if (g_shell.placement) ReadWindowPlacement(this, *g_shell.placement);
  QWidget::closeEvent(e);
}

void CompanyWindow::OnDetail() {
  // Tool windows are closed and this window is disabled so that nothing acts on the data while the
  // dialog runs.
  CloseToolWindows();
  setEnabled(false);
  // The timed download waits while the dialog runs.
  const int busy = fBusy;
  fBusy = 1;
  // The dialog opens over the main window, not this one.
  if (g_shell.run_download_dialog) g_shell.run_download_dialog(g_owner);
  // The previous busy value is restored rather than cleared.
  fBusy = busy;
  setEnabled(true);
  // The company buffer is reset so the next paint reads any newly downloaded record.
  ResetFunBuffer();
  UpdateButtons();
  update();
  view_->update();
}

// ---- the pages in the browser -----------------------------------------------------------

void OpenCompanyHomePage() {
  // Does nothing when no stock is shown or it has no downloaded record.
  if (DispNum < 0 || DispNum >= LastKabu || !ReadFun(DispNum, 1) || FunBuf.code == 0) return;
  // The address is copied out of the shared FunBuf before it is checked and opened.
  const std::string url = FunBuf.text[FUN_HOMEPAGE];
  // The address came from a page: it is opened only when it is a plain web address.
  if (!IsWellFormedWebUrl(url)) {
    // Only the first 100 characters of the rejected address are logged.
    PRT("開けないアドレスです: %.100s\n", url.c_str());
    return;
  }
  HostOpenUrl(url);
}

void OpenCompanyPerformancePage() {
  if (DispNum < 0 || DispNum >= LastKabu) return;
  const Fundamental& f = fundamental[DispNum];
  char rel[64];
  // The path takes the portal's symbol form of the stock code and market; anything past 63 bytes
  // is truncated.
  std::snprintf(rel, sizeof rel, "/quote/%s/performance", WebSymbol(f.code, f.market).c_str());
  const std::string url = WebUrl(CurrentNetConfig().portal_url, rel);
  PRT("%s\n", url.c_str());
  // The address is logged even when the check rejects it.
  if (IsWellFormedWebUrl(url)) HostOpenUrl(url);
}

void RegisterCompanyWindow(QWidget* owner, CompanyWindowShell shell) {
  g_owner = owner;
  g_shell = shell;
  // One command toggles the window: it closes an open one or creates a new one, and it does
  // nothing before an owner is registered.
  RegisterCommand(IDM_COMPANY_INFO, [](int) {
    if (g_window) {
      g_window->close();
      return;
    }
    if (!g_owner) return;
    g_window = new CompanyWindow(g_owner);
    g_window->show();
  });
  RegisterCommandCheck(IDM_COMPANY_INFO, [] { return !g_window.isNull(); });
  RegisterCommand(IDM_FUN_DETAIL, [](int) {
    // Detail needs the open window; the two page commands below work without it.
    if (g_window) g_window->OnDetail();
  });
  RegisterCommand(IDM_FUN_HOMEPAGE, [](int) { OpenCompanyHomePage(); });
  RegisterCommand(IDM_FUN_PERFORMANCE, [](int) { OpenCompanyPerformancePage(); });
}
