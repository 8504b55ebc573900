#include "chart/ui/cross_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "chart/chart_settings.h"
#include "chart/cross_cursor.h"
#include "chart/ui/chart_fonts.h"
#include "chart/ui/chart_raster.h"
#include "platform/command_dispatch.h"
#include "platform/diagnostics.h"
#include "platform/qt/command_menus.h"
#include "platform/qt/qt_codepage.h"
#include "platform/qt/win_placement_qt.h"
#include "platform/qt/window_in_use.h"
#include "res/menus.h"

namespace {

QPointer<CrossWindow> g_cross;
QPointer<QWidget> g_owner;
WinPlacement* g_placement = nullptr;

int FontSize() { return CrossFontSize >= CROSS_FONT_MIN && CrossFontSize <= CROSS_FONT_MAX ? CrossFontSize : 12; }

// The height that shows n lines as paintEvent draws them: one pixel above the first line, the
// font's own line height per line (more than its pixel size), the border below.
int BoxHeight(int n) {
  const QFontMetrics fm(MakePixelFont(u"ＭＳ ゴシック"_qs, FontSize()));
  return 1 + (n > 0 ? n : 1) * fm.height() + 2;
}

// Where a line's value starts in a box of the given width: right-aligned a font size from the
// right edge, a value with a decimal point a font size further right, the line after 前日比
// half a size further left.
int ValueX(const QFontMetrics& fm, int f, int width, const CrossLine& l, bool after_change) {
  int x = width - f - fm.horizontalAdvance(FromCp932(l.value)) - 4;
  if (std::strchr(l.value, '.')) x += f;
  if (after_change) x -= f / 2;
  return x;
}

bool IsChangeLine(const CrossLine& l) { return std::strcmp(l.label, "前日比") == 0; }

// Ten font sizes wide, or wider where a label and its value would touch (a volume in the
// billions, a long average label): a blank's width stays between them.
int BoxWidth() {
  const int f = FontSize();
  const QFontMetrics fm(MakePixelFont(u"ＭＳ ゴシック"_qs, f));
  const int gap = fm.horizontalAdvance(u' ');
  int width = f * 10;
  bool after_change = false;
  for (int k = 0; k < nCrossLine; ++k) {
    const CrossLine& l = CrossLines[k];
    const int label_end = 2 + fm.horizontalAdvance(FromCp932(l.label));
    width = std::max(width, label_end + gap - ValueX(fm, f, 0, l, after_change));
    after_change = IsChangeLine(l);
  }
  return width;
}

// Sizes the box for n lines and keeps it on its screen: a box taller than the room below its
// top moves up, never above the screen's top.
void SizeBox(QWidget* box, int n) {
  box->resize(BoxWidth(), BoxHeight(n));
  const QScreen* screen = box->screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  QPoint at = box->pos();
  if (at.y() + box->height() > room.bottom() + 1) at.setY(std::max(room.top(), room.bottom() + 1 - box->height()));
  if (at.x() + box->width() > room.right() + 1) at.setX(std::max(room.left(), room.right() + 1 - box->width()));
  if (at != box->pos()) box->move(at);
}

// Shows the box, but not over a modal dialog (the settings sheet's font size makes a new
// box while the sheet is open, and a box on top would cover its buttons): then it comes up
// once the dialog has gone.
void ShowOutsideModal(QWidget* box) {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!dialog || dialog == box->window()) {
    box->show();
    return;
  }
  // Queued: the dialog leaves the modal stack after its finished signal.
  const auto again = [box] { QTimer::singleShot(0, box, [box] { ShowOutsideModal(box); }); };
  QObject::connect(dialog, &QDialog::finished, box, again, Qt::SingleShotConnection);
  QObject::connect(dialog, &QObject::destroyed, box, again, Qt::SingleShotConnection);
}

}  // namespace

CrossWindow* TheCrossWindow() { return g_cross; }

void SetCrossWindowPlacement(WinPlacement* placement) { g_placement = placement; }

void XorCrossHair(QImage* image, int x, int y, bool vertical) {
  if (!image || image->isNull()) return;
  ChartRaster r(image);
  const QRgb pen = PixelOf(Clr_ChartMoji), bg = PixelOf(Clr_ChartBackGround);
  if (vertical) r.XorDottedLine(x, 20, x, r.Height(), pen, bg);
  r.XorDottedLine(0, y, r.Width(), y, pen, bg);
}

CrossWindow::CrossWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName(u"CrossClass"_qs);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setGeometry(50, 250, BoxWidth(), 15);
  if (g_placement) ApplyWindowPosition(this, *g_placement);
  SizeBox(this, nCrossLine);
  timer_ = startTimer(300);
}

CrossWindow::~CrossWindow() {
  if (g_placement && !ReadWindowPlacement(this, *g_placement)) PRT("Cross画面配置位置取得失敗\n");
  if (timer_) killTimer(timer_);
}

void CrossWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const int f = FontSize();
  const QFont font = MakePixelFont(u"ＭＳ ゴシック"_qs, f);
  const QFontMetrics fm(font);
  p.setFont(font);
  value_rects_.assign(static_cast<size_t>(nCrossLine), QRect());
  value_x_.assign(static_cast<size_t>(nCrossLine), 0);
  int y = 1;
  bool red_next = false;
  bool after_change = false;
  for (int k = 0; k < nCrossLine; ++k) {
    const CrossLine& l = CrossLines[k];
    const QString label = FromCp932(l.label[0] ? l.label : " ");
    const QString value = FromCp932(l.value);
    const bool change = IsChangeLine(l);
    const bool red = red_next || (change && std::strchr(l.value, '-'));
    red_next = change && std::strchr(l.value, '-');
    p.setPen(red ? QColor(0xFF, 0, 0) : QColor(Qt::black));
    p.drawText(2, y + fm.ascent(), label);
    const int lw = fm.horizontalAdvance(label);
    value_rects_[static_cast<size_t>(k)] = QRect(QPoint(lw + 2, y), QPoint(rect().right(), y + f));
    const int vx = ValueX(fm, f, width(), l, after_change);
    value_x_[static_cast<size_t>(k)] = vx;
    after_change = change;
    p.drawText(vx, y + fm.ascent(), value);
    y += fm.height();
  }
}

void CrossWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    // The menu's command switches the cross cursor off, which closes this window.
    WindowInUse in_use(this);
    const int id = PopupMenu(e->globalPosition().toPoint());
    if (id) {
      OnCommand(id);
      RefreshAllCommandStates();
    }
    return;
  }
  drag_offset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CrossWindow::mouseMoveEvent(QMouseEvent* e) {
  // Dragging anywhere in the window moves it.
  if (e->buttons() & Qt::LeftButton) move(e->globalPosition().toPoint() - drag_offset_);
}

int CrossWindow::PopupMenu(const QPoint& global) {
  if (popup_open_) return 0;
  popup_open_ = true;
  PRT("右クリックされたね (x,y)=%d,%d\n", global.x(), global.y());
  QMenu menu(this);
  AddMenuItems(&menu, CrossPopupMenu[0].submenu, CrossPopupMenu[0].submenu_count);
  ApplyCommandStates(&menu);
  QAction* chosen = menu.exec(global);
  popup_open_ = false;
  return chosen ? chosen->data().toInt() : 0;
}

void CrossWindow::timerEvent(QTimerEvent* e) {
  if (e->timerId() != timer_) return QWidget::timerEvent(e);
  // Keys keep reaching the chart: the focus goes back to the main window.
  if (!popup_open_ && hasFocus() && g_owner) g_owner->activateWindow();
}

void InstallCrossWindow(QWidget* owner) {
  g_owner = owner;
  CrossWindowHooks h;
  h.exists = [] { return !g_cross.isNull(); };
  h.set_window = [](bool create) {
    if (g_cross) {
      CrossWindow* old = g_cross;
      g_cross = nullptr;
      CloseWindowSafely(old);
    }
    if (create && g_owner) {
      g_cross = new CrossWindow(g_owner);
      ShowOutsideModal(g_cross);
    }
  };
  h.resize = [](int n) {
    if (g_cross) SizeBox(g_cross, n);
  };
  h.lines_changed = [](bool labels_same) {
    if (!g_cross) return;
    const auto& rects = g_cross->ValueRects();
    if (BoxWidth() != g_cross->width()) {
      SizeBox(g_cross, nCrossLine);
      g_cross->update();
    } else if (labels_same && static_cast<int>(rects.size()) == nCrossLine) {
      for (const QRect& r : rects) g_cross->update(r);
    } else {
      g_cross->update();
    }
  };
  SetCrossWindowHooks(h);
}
