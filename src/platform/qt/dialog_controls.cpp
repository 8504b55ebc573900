/*
 * Builds dialog controls whose object names are their numeric identifiers, reads integers from
 * fields, and lays out the shared naming buttons and the title width.
 */
#include "platform/qt/dialog_controls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <climits>
#include <cstdlib>

QPushButton* IdButton(QWidget* parent, const QString& text, int id) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::number(id));
  // A button that is not auto-default does not become the default when it takes the focus, so
  // Enter goes only to the default chosen explicitly.
  b->setAutoDefault(false);
  return b;
}

QLineEdit* IdField(QWidget* parent, int id, bool read_only) {
  auto* f = new QLineEdit(parent);
  f->setObjectName(QString::number(id));
  f->setReadOnly(read_only);
  return f;
}

QCheckBox* IdCheck(QWidget* parent, const QString& text, int id) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(QString::number(id));
  return c;
}

int FieldInt(const QLineEdit* field) {
  // Commas are dropped first, so "1,234" reads as 1234.
  const QByteArray text = field->text().trimmed().remove(u',').toLatin1();
  const long long v = std::strtoll(text.constData(), nullptr, 10);
  // The value is clamped to the int range: "9999999999" gives INT_MAX instead of wrapping.
  return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
}

NamingButtons AddNamingButtons(QDialog* dialog, QBoxLayout* layout, int add_id, int delete_id) {
  // OK always takes identifier 1 and Cancel 2, whatever ids the caller passes for add and delete.
  const NamingButtons b{IdButton(dialog, u"新規追加"_qs, add_id), IdButton(dialog, u"OK"_qs, 1),
                        IdButton(dialog, u"削除"_qs, delete_id), IdButton(dialog, u"キャンセル"_qs, 2)};
  b.ok->setDefault(true);
  auto* row = new QHBoxLayout;
  for (QPushButton* button : {b.add, b.ok, b.del, b.cancel}) row->addWidget(button);
  layout->addLayout(row);
  return b;
}

void FitWidthToTitle(QWidget* dialog) {
  const QFontMetrics fm(dialog->font());
  // The frame's icon and its three buttons take about one line height each, and a margin.
  const int wanted = fm.horizontalAdvance(dialog->windowTitle()) + 6 * fm.height();
  // The minimum width only ever grows; a wider minimum set earlier stays.
  if (dialog->minimumWidth() < wanted) dialog->setMinimumWidth(wanted);
}
