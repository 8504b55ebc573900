// The chart's texts shaped once: drawn from the cache they give the pixels drawText gives,
// and their widths are the metrics' own.
#include "chart/ui/shaped_text.h"

#include <QImage>
#include <gtest/gtest.h>

#include "chart/ui/chart_fonts.h"
#include "platform/qt/qt_codepage.h"

namespace {

TEST(ShapedText, DrawsWhatDrawTextDrawsInEveryChartFont) {
  const ChartFonts& fonts = TheChartFonts();
  const ChartFont* each[] = {&fonts.gothic14, &fonts.gothic12, &fonts.mincho10, &fonts.mincho16};
  // Figures, dates, signs, kanji and kana, half-width kana, mixed scripts, a lone blank, blanks
  // at either end.
  const char* texts[] = {"1,234,567", "26/12", "-3.18%", "+200", "15日平均", "ＲＣＩ(順位相関係数)",
                         "ｶﾌﾞｼｷ", "(1001)東証プライム 2026/09/23 ～", "日経平均", " ", "∑", "12  ", "  3"};
  // At one device pixel per pixel and on a high-density screen (two per pixel).
  for (const int scale : {1, 2}) {
    for (const ChartFont* f : each) {
      for (const char* cp932 : texts) {
        const QString s = FromCp932(cp932);
        const ShapedText& t = f->Shaped(std::string_view(cp932));
        EXPECT_EQ(t.width, f->metrics.horizontalAdvance(s)) << s.toStdString();
        EXPECT_EQ(t.text, s);
        QImage want(300 * scale, 40 * scale, QImage::Format_RGB32), got(300 * scale, 40 * scale, QImage::Format_RGB32);
        for (QImage* img : {&want, &got}) {
          img->setDevicePixelRatio(scale);
          img->fill(Qt::black);
          QPainter p(img);
          p.setRenderHint(QPainter::TextAntialiasing, false);
          p.setPen(Qt::white);
          p.setFont(f->font);
          if (img == &want) p.drawText(7, 5 + f->metrics.ascent(), s);
          else DrawShapedText(p, t, 7, 5 + f->metrics.ascent());
        }
        EXPECT_EQ(got, want) << s.toStdString() << " at " << f->font.pixelSize() << " px, scale " << scale;
      }
    }
  }
}

// The covered pixels are written straight into the image, cut where the image ends; a
// painter that clips, blends or draws onto another kind of image gets Qt's drawing, which
// gives the same pixels.
TEST(ShapedText, DrawsAcrossTheImageEdgesAndThroughAnyPainter) {
  const ChartFont& f = TheChartFonts().gothic14;
  const ShapedText& t = f.Shaped(std::string_view("日経平均 12,345"));
  const int a = f.metrics.ascent();
  const QPoint places[] = {{-9, a}, {-200, a}, {40, a}, {70, a}, {500, a}, {10, 3}, {10, 20 + a}, {10, -a}};
  enum Kind { Plain, Clipped, Translucent, Argb };
  for (const int scale : {1, 2}) {
    for (const Kind kind : {Plain, Clipped, Translucent, Argb}) {
      for (const QPoint& at : places) {
        const QImage::Format format = kind == Argb ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        QImage want(100 * scale, 20 * scale, format), got(100 * scale, 20 * scale, format);
        for (QImage* img : {&want, &got}) {
          img->setDevicePixelRatio(scale);
          img->fill(0xFF204060u);
          QPainter p(img);
          p.setRenderHint(QPainter::TextAntialiasing, false);
          p.setPen(kind == Translucent ? QColor(255, 255, 0, 128) : QColor(255, 255, 0));
          p.setFont(f.font);
          if (kind == Clipped) p.setClipRect(20, 0, 30, 12);
          if (img == &want) p.drawText(at, t.text);
          else DrawShapedText(p, t, at.x(), at.y());
        }
        EXPECT_EQ(got, want) << "at " << at.x() << "," << at.y() << ", scale " << scale << ", painter " << kind;
      }
    }
  }
}

TEST(ShapedText, ShapesATextOnceAndStaysBounded) {
  ChartFont f(MakePixelFont(u"ＭＳ ゴシック"_qs, 12));
  const ShapedText* first = &f.Shaped(std::string_view("4,000"));
  EXPECT_EQ(&f.Shaped(std::string_view("4,000")), first);
  EXPECT_EQ(f.Shaped(u"4,000"_qs).width, first->width);
  // Thousands of different texts (a scale scrolling through prices) keep the cache small;
  // every answer is still right.
  for (int i = 0; i < 10000; ++i) {
    const std::string text = std::to_string(i);
    ASSERT_EQ(f.Shaped(std::string_view(text)).text, QString::number(i));
    ASSERT_LE(f.shaped.Count(), 4096u);
  }
  EXPECT_EQ(f.Shaped(std::string_view("4,000")).width, f.metrics.horizontalAdvance(u"4,000"_qs));
}

}  // namespace
