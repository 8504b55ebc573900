/*
 * Provides the modal countdown window for the timed download and back-fill runs. Its state comes
 * from StartCountDown(mode), and a one-second QTimer advances it through CountDownTick, showing
 * the returned text each second. When the tick reports the end, the dialog closes with 1; the stop
 * button or Escape stops the timer, shows the interruption notice and closes with 0.
 */
#include "net/ui/count_down_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

#include "net/timed_download.h"
#include "platform/host.h"
#include "platform/qt/qt_codepage.h"

namespace {

class CountDownWindow final : public QDialog {
 public:
  // count_ is started in the initializer, before the body reads nothing but its mode.
  CountDownWindow(QWidget* owner, int mode) : QDialog(owner), count_(StartCountDown(mode)) {
    setObjectName(u"COUNT_DOWN"_qs);
    setWindowTitle(FromCp932(CountDownTitle(mode)));
    auto* text = new QLabel(FromCp932(CountDownText(mode)), this);
    text->setObjectName(QString::number(IDC_COUNT_DOWN_TEXT));
    // This text shows until the first tick replaces it a second later.
    time_ = new QLabel(u"開始まで30秒"_qs, this);
    time_->setObjectName(QString::number(IDC_COUNT_DOWN_TIME));
    auto* stop = new QPushButton(u"中断"_qs, this);
    stop->setObjectName(QString::number(IDCANCEL));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(time_);
    layout->addWidget(stop);
    connect(stop, &QPushButton::clicked, this, [this] { reject(); });
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] {
      std::string shown;
      // A false tick ends the count: the timer stops before done(1), so no further tick runs.
      if (!CountDownTick(&count_, &shown)) {
        timer_.stop();
        done(1);
        return;
      }
      time_->setText(FromCp932(shown.c_str()));
    });
    timer_.start();
  }

 protected:
  // Also covers Escape; the timer stops first so no tick can follow the close.
  void reject() override {
    timer_.stop();
    ShowCountDownInterrupted(count_.mode);
    done(0);
  }

 private:
  CountDown count_;
  QLabel* time_;
  QTimer timer_;
};

}  // namespace

int ShowCountDownDialog(QWidget* owner, int mode) {
  CountDownWindow dialog(owner, mode);
  return dialog.exec();
}
