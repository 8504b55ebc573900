#include "platform/qt/report_list_model.h"

#include <QColor>
#include <QEvent>
#include <QHeaderView>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/qt/qt_codepage.h"

ReportListModel::ReportListModel(std::vector<ReportColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void ReportListModel::SetRows(std::vector<std::vector<std::string>> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  for (auto& r : rows_) r.resize(columns_.size());
  backgrounds_.clear();
  endResetModel();
}

void ReportListModel::SetRow(int row, std::vector<std::string> cells) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  cells.resize(columns_.size());
  rows_[row] = std::move(cells);
  emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1), {Qt::DisplayRole});
}

void ReportListModel::SetRowBackgrounds(std::vector<uint32_t> rgb) {
  backgrounds_ = std::move(rgb);
  if (!rows_.empty())
    emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, static_cast<int>(columns_.size()) - 1),
                     {Qt::BackgroundRole});
}

int ReportListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  if (role == Qt::DisplayRole) return FromCp932(rows_[index.row()][index.column()]);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(columns_[index.column()].align | Qt::AlignVCenter);
  if (role == Qt::BackgroundRole && index.row() < static_cast<int>(backgrounds_.size()))
    return QColor(QRgb(backgrounds_[index.row()]));
  return {};
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::DisplayRole) return columns_[section].title;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns_[section].align | Qt::AlignVCenter);
  return {};
}

namespace {

// A column's widest text at the last fit: its width in the view's font, and the first row
// that has it.
struct WidestText {
  int width = -1;
  int row = -1;
};

// The widest text of rows first ... last of column c. A column repeats many of its texts
// (share counts, dates, empty memos): each text is measured once.
WidestText MeasureColumn(const QFontMetrics& metrics, const ReportListModel& model, int c, int first, int last) {
  std::unordered_map<std::string_view, int> measured;
  WidestText widest;
  for (int r = first; r <= last; ++r) {
    const std::string& text = model.Rows()[r][c];
    auto [it, is_new] = measured.try_emplace(text, 0);
    if (is_new) it->second = metrics.horizontalAdvance(FromCp932(text));
    if (it->second > widest.width) widest = {it->second, r};
  }
  return widest;
}

// The column fitting of one view: every column as wide as its widest text, its title and its
// designed width. What the last fit found is kept, so that a changed row is measured alone
// and a change of the rows' colours costs nothing.
class ColumnFit final : public QObject {
 public:
  explicit ColumnFit(QTableView* view) : QObject(view), view_(view) { setObjectName(kName); }
  static constexpr const char* kName = "report_column_fit";

  void FitAll() {
    const auto* model = Model();
    if (!model) return;
    const QFontMetrics metrics(view_->font());
    const int last = static_cast<int>(model->Rows().size()) - 1;
    widest_.assign(model->Columns().size(), WidestText{});
    for (int c = 0; c < static_cast<int>(widest_.size()); ++c) widest_[c] = MeasureColumn(metrics, *model, c, 0, last);
    font_ = view_->font();
    rows_ = last + 1;
    Apply();
  }

  // Rows first ... last have new texts.
  void FitRows(int first, int last) {
    const auto* model = Model();
    if (!model) return;
    if (font_ != view_->font() || rows_ != static_cast<int>(model->Rows().size()) ||
        widest_.size() != model->Columns().size()) {
      FitAll();
      return;
    }
    const QFontMetrics metrics(view_->font());
    for (int c = 0; c < static_cast<int>(widest_.size()); ++c) {
      WidestText& w = widest_[c];
      if (w.row >= first && w.row <= last) {  // the widest may have become narrower
        w = MeasureColumn(metrics, *model, c, 0, rows_ - 1);
        continue;
      }
      const WidestText changed = MeasureColumn(metrics, *model, c, first, last);
      // The first row of the widest texts, as a fit of every row finds it.
      if (changed.width > w.width || (changed.width == w.width && changed.row < w.row)) w = changed;
    }
    Apply();
  }

 private:
  const ReportListModel* Model() const { return qobject_cast<const ReportListModel*>(view_->model()); }

  // The delegate sizes each column's widest text with its margins.
  void Apply() {
    const auto* model = Model();
    const QHeaderView* header = view_->horizontalHeader();
    const int grid = view_->showGrid() ? 1 : 0;
    int total = 0;
    for (int c = 0; c < static_cast<int>(widest_.size()); ++c) {
      int width = std::max(model->Columns()[c].width, header->sectionSizeHint(c));
      if (widest_[c].row >= 0)
        width = std::max(width, view_->sizeHintForIndex(model->index(widest_[c].row, c)).width() + grid);
      view_->setColumnWidth(c, width);
      total += width;
    }
    view_->setMinimumWidth(total + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width());
  }

  QTableView* view_;
  std::vector<WidestText> widest_;
  QFont font_;
  int rows_ = 0;
};

ColumnFit* ColumnFitOf(QTableView* view) {
  QObject* fit = view->findChild<QObject*>(QLatin1String(ColumnFit::kName), Qt::FindDirectChildrenOnly);
  return fit ? static_cast<ColumnFit*>(fit) : new ColumnFit(view);
}

// Rows and columns follow the view's font when it changes.
class FontFollower final : public QObject {
 public:
  explicit FontFollower(QTableView* view) : QObject(view), view_(view) { view->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && event->type() == QEvent::FontChange) {
      view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
      FitReportColumns(view_);
    }
    return false;
  }

 private:
  QTableView* view_;
};

}  // namespace

void SetupReportView(QTableView* view, ReportListModel* model) {
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setShowGrid(true);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setStretchLastSection(false);
  // Tab moving from cell to cell would walk the rows (and the chart with them) and never leave.
  view->setTabKeyNavigation(false);
  ColumnFit* fit = ColumnFitOf(view);
  fit->FitAll();
  new FontFollower(view);
  QObject::connect(model, &QAbstractItemModel::modelReset, fit, &ColumnFit::FitAll);
  QObject::connect(model, &QAbstractItemModel::dataChanged, fit,
                   [fit](const QModelIndex& top, const QModelIndex& bottom, const QList<int>& roles) {
                     if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) fit->FitRows(top.row(), bottom.row());
                   });
}

void FitReportColumns(QTableView* view) { ColumnFitOf(view)->FitAll(); }

void SelectReportRow(QTableView* view, int row) {
  if (!view->model() || row < 0 || row >= view->model()->rowCount()) return;
  const QModelIndex i = view->model()->index(row, 0);
  view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> SelectedReportRows(const QTableView* view) {
  std::vector<int> rows;
  if (!view->selectionModel()) return rows;
  for (const QModelIndex& i : view->selectionModel()->selectedRows()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}
