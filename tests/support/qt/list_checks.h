// Checks every list window shares: each cell shown whole, and Tab leaving the list.
#pragma once

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

// Fails for every cell whose text the view would cut short with "…": the style's text
// rectangle of the cell, less the margins it keeps on either side, against the text's width
// in the view's font. The window is shown first, and all columns fit side by side in it.
inline void ExpectCellsWhole(QTableView* view) {
  view->window()->show();
  const QFontMetrics metrics(view->font());
  QStyle* style = view->style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  const QAbstractItemModel* model = view->model();
  for (int c = 0; c < model->columnCount(); ++c)
    for (int r = 0; r < model->rowCount(); ++r) {
      const QModelIndex index = model->index(r, c);
      QStyleOptionViewItem option;
      option.initFrom(view);
      option.font = view->font();
      option.rect = view->visualRect(index);
      option.text = index.data().toString();
      option.features = QStyleOptionViewItem::HasDisplay;
      option.displayAlignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
      const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view).width() - 2 * margin;
      EXPECT_LE(metrics.horizontalAdvance(option.text), room)
          << "row " << r << " column " << c << ": " << option.text.toStdString();
    }
  EXPECT_GE(view->viewport()->width(), view->horizontalHeader()->length()) << "columns hidden to the right";
}

// Tab and Shift+Tab from the list go to the next and the previous control; the current row
// (and the stock the chart follows) stays.
inline void ExpectTabLeavesList(QAbstractItemView* view) {
  view->window()->show();
  const QModelIndex first = view->model()->index(0, 0);
  view->setCurrentIndex(first);
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    view->setFocus();
    ASSERT_EQ(view->window()->focusWidget(), view);
    QTest::keyClick(view, key);
    EXPECT_NE(view->window()->focusWidget(), view) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
    EXPECT_EQ(view->currentIndex(), first);
  }
}

// A list window's list: every cell whole in the window's font and at 24 pixels, and Tab
// leaving it.
inline void ExpectListWindowWholeAndTabbable(QWidget* window) {
  SCOPED_TRACE(window->objectName().toStdString());
  auto* list = window->findChild<QTableView*>();
  ASSERT_NE(list, nullptr);
  ExpectCellsWhole(list);
  QFont larger = window->font();
  larger.setPixelSize(24);
  window->setFont(larger);
  ExpectCellsWhole(list);
  ExpectTabLeavesList(list);
}
