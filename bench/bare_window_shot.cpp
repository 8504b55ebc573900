// The start-up benchmark's baseline: the least a Qt program does to put a window of the main
// window's size on the screen and write its picture to a PNG, as `Vurn --screenshot` does.
// Given a picture (PPM: raw pixels, no decoding worth the name), the window takes its size and
// shows it, so the PNG written holds the same pixels as the program's and costs the same to
// compress.
//   bare_window_shot <file.png> [WIDTHxHEIGHT] [picture.ppm]
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>
#include <cstdio>

namespace {

class PictureWidget : public QWidget {
 public:
  explicit PictureWidget(QImage picture) : picture_(std::move(picture)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, picture_);
  }

 private:
  QImage picture_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int width = 760, height = 580;
  if (argc > 2) std::sscanf(argv[2], "%dx%d", &width, &height);
  QImage picture;
  if (argc > 3 && !picture.load(QString::fromLocal8Bit(argv[3]), "PPM")) return 1;
  QMainWindow w;
  w.setCentralWidget(new PictureWidget(picture));
  w.resize(picture.isNull() ? QSize(width, height) : picture.size());
  w.show();
  int rc = 1;
  QTimer::singleShot(0, &w, [&] {
    QImage canvas(w.size(), QImage::Format_RGB32);
    QPainter p(&canvas);
    p.drawPixmap(0, 0, w.grab());
    p.end();
    rc = canvas.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
    w.close();
  });
  app.exec();
  return rc;
}
