// A list's columns follow its texts: after a row is changed alone, or the rows' colours, each
// column must be as wide as a fit of every row makes it.
#include "platform/qt/report_list_model.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::vector<ReportColumn> Columns() {
  return {{QStringLiteral("コード"), 40, Qt::AlignRight}, {QStringLiteral("銘柄"), 60, Qt::AlignLeft}};
}

std::vector<int> Widths(const QTableView& view) {
  std::vector<int> w;
  for (int c = 0; c < view.model()->columnCount(); ++c) w.push_back(view.columnWidth(c));
  return w;
}

// The widths a list of these rows gets when every row is measured.
std::vector<int> FittedWidths(const Rows& rows) {
  QTableView view;
  ReportListModel model(Columns(), nullptr);
  model.SetRows(rows);
  SetupReportView(&view, &model);
  return Widths(view);
}

TEST(ReportListColumns, ChangedRowsFitAsEveryRowWould) {
  const Rows start = {{"1301", "short"}, {"1302", "a much longer name of a stock"}, {"1303", "mid length"},
                      {"1304", "short"}};
  struct Case {
    const char* what;
    int row;
    std::vector<std::string> cells;
  } cases[] = {
      {"the widest row narrower", 1, {"1302", "tiny"}},
      {"another row wider than all", 3, {"130400000", "an even longer name than any other stock has"}},
      {"another row as wide as the widest", 0, {"1301", "a much longer name of a stock"}},
      {"a narrower row changed", 2, {"1313", "mid lengtH"}},
  };
  for (const Case& c : cases) {
    QTableView view;
    ReportListModel model(Columns(), nullptr);
    model.SetRows(start);
    SetupReportView(&view, &model);
    model.SetRow(c.row, c.cells);
    Rows after = start;
    after[c.row] = c.cells;
    EXPECT_EQ(Widths(view), FittedWidths(after)) << c.what;
    // Colours change no width.
    const std::vector<int> before_colours = Widths(view);
    model.SetRowBackgrounds(std::vector<uint32_t>(after.size(), 0xFFEEDD));
    EXPECT_EQ(Widths(view), before_colours) << c.what;
  }
}

}  // namespace
