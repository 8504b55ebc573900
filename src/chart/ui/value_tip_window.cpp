/*
 * Shows a bar's date and values in a frameless tool-tip window that never takes focus, beside a
 * word-wrapped label column. The constructor measures the widest label-and-value text once into
 * column_ and sizes the window from it and from the number of rows shown. paintEvent draws the
 * values right-aligned against that same column, so measuring and drawing must use the same font
 * and texts. InstallValueTipWindow registers show and destroy hooks that keep at most one tip
 * alive in g_tip, deleting the previous tip before each new one is shown.
 */
#include "chart/ui/value_tip_window.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cstdio>

#include "chart/ui/chart_fonts.h"
#include "platform/qt/qt_codepage.h"

namespace {

// Parent of every tip; a QPointer, so it reads as null once the owner widget is destroyed.
QPointer<QWidget> g_owner;
// A QPointer resets to null when the tip is deleted, so the hooks' delete on g_tip.data() after an
// earlier destroy deletes nullptr and does nothing.
QPointer<ValueTipWindow> g_tip;

QFont TipFont() { return MakePixelFont(u"ＭＳ Ｐゴシック"_qs, 12); }

// The rows in drawing order below the date, with their measuring texts.
constexpr TipRow kValueRows[] = {TIP_OPEN, TIP_HIGH, TIP_LOW, TIP_CLOSE, TIP_VOLUME, TIP_AVE1, TIP_AVE2, TIP_AVE3,
                                 TIP_MARGIN_BUY, TIP_MARGIN_SELL};

// The width of the widest of the date and each label, two spaces and value, as the label and value
// columns together would show them; the third average counts only when content.third is set.
int MeasureColumn(const TipContent& c) {
  const QFontMetrics fm(TipFont());
  int w = fm.horizontalAdvance(FromCp932(c.row[TIP_DATE]));
  static const char* const kLabel[] = {"初", "高", "安", "終", "出"};
  char buf[64];
  for (int k = 0; k < 5; ++k) {
    std::snprintf(buf, sizeof buf, "%s  %s", kLabel[k], c.row[TIP_OPEN + k]);
    w = std::max(w, fm.horizontalAdvance(FromCp932(buf)));
  }
  for (int k = 0; k < (c.third ? 3 : 2); ++k) {
    std::snprintf(buf, sizeof buf, "%d%s平  %s", c.period[k], c.unit, c.row[TIP_AVE1 + k]);
    w = std::max(w, fm.horizontalAdvance(FromCp932(buf)));
  }
  std::snprintf(buf, sizeof buf, "信売  %s", c.row[TIP_MARGIN_SELL]);
  w = std::max(w, fm.horizontalAdvance(FromCp932(buf)));
  std::snprintf(buf, sizeof buf, "信買  %s", c.row[TIP_MARGIN_BUY]);
  return std::max(w, fm.horizontalAdvance(FromCp932(buf)));
}

// The height paintEvent needs: the date line and every value row at the font's own line
// height (more than its pixel size), with the margins; never less than the layout asked for.
int MeasureHeight(const TipContent& c) {
  const QFontMetrics fm(TipFont());
  int rows = 0;
  // Adds one per row and leaves out TIP_AVE3 without a third average: the ten rows give 9 when
  // third is false.
  for (TipRow r : kValueRows) rows += r != TIP_AVE3 || c.third;
  return std::max(c.height, fm.height() + 2 + rows * fm.height() + 2);
}

}  // namespace

ValueTipWindow::ValueTipWindow(QWidget* owner, const TipContent& content)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      content_(content),
      column_(MeasureColumn(content)) {
  setObjectName(u"CtipClass"_qs);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // The values end at column_ + 2, so the extra pixels leave the 2-pixel left inset plus room for
  // the right border.
  resize(column_ + 6, MeasureHeight(content));
}

void ValueTipWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QFont font = TipFont();
  const QFontMetrics fm(font);
  p.setFont(font);
  // Label column; the first line stays free for the date.
  const QRect text = rect().adjusted(2, 2, 0, 0);
  p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, FromCp932(TipLabelText(content_).c_str()));
  const QString date = FromCp932(content_.row[TIP_DATE]);
  // Centres the date over the column: a column of 100 and a date 60 wide give x = 22.
  p.drawText((column_ - fm.horizontalAdvance(date)) / 2 + 2, 1 + fm.ascent(), date);
  int y = fm.height() + 2;
  for (TipRow r : kValueRows) {
    if (r == TIP_AVE3 && !content_.third) continue;
    const QString v = FromCp932(content_.row[r]);
    // Right-aligns each value so that it ends at column_ + 2, whatever its width.
    p.drawText(column_ + 2 - fm.horizontalAdvance(v), y + fm.ascent(), v);
    y += fm.height();
  }
}

ValueTipWindow* TheValueTipWindow() { return g_tip; }

void InstallValueTipWindow(QWidget* owner) {
  g_owner = owner;
  ValueTipWindowHooks h;
  // Deleting first keeps a single tip; the new one is parented to the owner recorded at install
  // time.
  h.show = [](const TipContent& c, int x, int y) {
    delete g_tip.data();
    g_tip = new ValueTipWindow(g_owner, c);
    g_tip->move(x, y);
    g_tip->show();
  };
  h.destroy = [] { delete g_tip.data(); };
  SetValueTipWindowHooks(h);
}
