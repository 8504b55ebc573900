// The start-up benchmark's baseline: the least a Qt program does to put a window of the main
// window's size on the screen and write its picture to a PNG, as `Vurn --screenshot` does.
//   bare_window_shot <file.png> [WIDTHxHEIGHT]
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int width = 760, height = 580;
  if (argc > 2) std::sscanf(argv[2], "%dx%d", &width, &height);
  QMainWindow w;
  w.resize(width, height);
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
