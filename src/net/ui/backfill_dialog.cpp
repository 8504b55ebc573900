/*
 * Provides the modal back-fill download window, which chooses a scope (the shown stock, all
 * stocks, or the favourites among them) and one of the kMillerChoices entries, then runs
 * RunBackfill inside the dialog. The window is its own Progress, so the run reports counts and
 * times through ShowProgress and polls Cancel or the close box between items. RunAndClose ends the
 * dialog with the run's result. The countdown the run may need is opened over the dialog's owner,
 * not over the dialog.
 */
#include "net/ui/backfill_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "db/price_model.h"
#include "net/backfill.h"
#include "net/download_settings.h"
#include "net/ui/count_down_dialog.h"
#include "net/ui/download_dialog.h"
#include "platform/host.h"
#include "platform/qt/qt_codepage.h"

namespace {

class BackfillWindow final : public ProgressDownloadDialog {
 public:
  // Builds the controls, restores the last scope and the saved choice, and wires the buttons; the
  // Download button starts the run through OnDownload.
  explicit BackfillWindow(QWidget* owner) : ProgressDownloadDialog(owner) {
    setObjectName(u"MILLER_DOWNLOAD"_qs);
    setWindowTitle(u"補充可能な株価、および信用残データをダウンロード"_qs);
    shown_ = new QRadioButton(u"表示銘柄のみ"_qs, this);
    shown_->setObjectName(Id(IDC_MILLER_SHOWN));
    all_ = new QRadioButton(u"全ての銘柄（取得し忘れた日の補充時にはこちらを）"_qs, this);
    all_->setObjectName(Id(IDC_MILLER_ALL));
    favourites_ = new QCheckBox(u"「お気に入り」銘柄のみ。"_qs, this);
    favourites_->setObjectName(Id(IDC_MILLER_FAVOURITES));
    choice_ = new QComboBox(this);
    choice_->setObjectName(Id(IDC_MILLER_CHOICE));
    guide_ = Label(IDC_MILLER_GUIDE, QString());
    MakeRunControls(IDC_MILLER_PROGRESS, IDC_MILLER_ELAPSED, IDC_MILLER_REMAINING);

    auto* grid = new QGridLayout;
    AddTimeRows(grid, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(shown_);
    layout->addWidget(all_);
    layout->addWidget(favourites_);
    layout->addWidget(choice_);
    layout->addWidget(guide_);
    layout->addWidget(progress_);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow());

    // Any saved scope other than MILLER_SHOWN_STOCK selects all stocks.
    if (BackfillLastScope == MILLER_SHOWN_STOCK) shown_->setChecked(true);
    else all_->setChecked(true);
    favourites_->setChecked(false);
    // The favourites box only narrows the all-stocks scope, so it is enabled only while that radio
    // button is on.
    favourites_->setEnabled(all_->isChecked());
    connect(all_, &QRadioButton::toggled, this, [this](bool on) { favourites_->setEnabled(on); });
    for (const MillerChoice& c : kMillerChoices) choice_->addItem(FromCp932(c.entry));
    // A saved index outside the table falls back to the first choice; for example -1, or a value
    // equal to MILLER_CHOICE_COUNT, selects 0.
    const int select = WebMillerSelect >= 0 && WebMillerSelect < MILLER_CHOICE_COUNT ? WebMillerSelect : 0;
    choice_->setCurrentIndex(select);
    guide_->setText(FromCp932(kMillerChoices[select].guide));
    connect(choice_, &QComboBox::currentIndexChanged, this, [this](int i) {
      // The range check also skips the -1 that the combo box reports when it has no current item.
      if (i >= 0 && i < MILLER_CHOICE_COUNT) guide_->setText(FromCp932(kMillerChoices[i].guide));
    });
    progress_->setValue(0);
    connect(download_, &QPushButton::clicked, this, [this] { OnDownload(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  }

  // The run's total differs with the scope (stocks, or the shown stock's pages).
  void ShowProgress(int done, int total, const char* elapsed, const char* remaining) override {
    // A zero total would give a 0..0 range, which QProgressBar shows as a busy indicator, so the
    // maximum is kept at 1 or more.
    progress_->setRange(0, total > 0 ? total : 1);
    ProgressDownloadDialog::ShowProgress(done, total, elapsed, remaining);
  }

 private:

  void OnDownload() {
    // Shown stock takes precedence; the favourites box counts only when the all-stocks button is
    // on, since a checked box is ignored under the shown-stock scope.
    const int scope = shown_->isChecked() ? MILLER_SHOWN_STOCK
                      : favourites_->isChecked() ? MILLER_FAVOURITES
                                                 : MILLER_ALL_STOCKS;
    // A rest of the portal counts down over the dialog's owner.
    CountDownDialogFn count_down = [owner = QPointer<QWidget>(parentWidget())](int mode) {
      // The QPointer becomes null if the owner is deleted before a countdown is needed.
      return ShowCountDownDialog(owner, mode);
    };
    // The choice is read when the run starts, and the dialog's exec() returns the value that
    // RunBackfill returns.
    RunAndClose([this, scope, count_down] { return RunBackfill(this, scope, choice_->currentIndex(), count_down); });
  }

  QRadioButton *shown_, *all_;
  QCheckBox* favourites_;
  QComboBox* choice_;
  QLabel* guide_;
};

}  // namespace

// Shows the dialog as a stack object; exec() returns the run's result, or 0 when it is closed
// before a run starts.
int ShowBackfillDialog(QWidget* owner) {
  BackfillWindow dialog(owner);
  return dialog.exec();
}
