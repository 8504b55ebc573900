// Controls of the dialogs, named by their resource identifiers (tests find them so).
#pragma once

#include <QString>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

QPushButton* IdButton(QWidget* parent, const QString& text, int id);
// An edit field; read_only: a field that only shows.
QLineEdit* IdField(QWidget* parent, int id, bool read_only = false);
QCheckBox* IdCheck(QWidget* parent, const QString& text, int id);
// The field's text as a signed integer (a leading number, as a "%d" scan reads it; 0
// without one).
int FieldInt(const QLineEdit* field);

// The buttons of the dialogs that add, rename and delete folders or groups, in one row and
// one order for all of them: "新規追加", "OK" (1, the default button), "削除", "キャンセル" (2).
struct NamingButtons {
  QPushButton* add;
  QPushButton* ok;
  QPushButton* del;
  QPushButton* cancel;
};
NamingButtons AddNamingButtons(QDialog* dialog, QBoxLayout* layout, int add_id, int delete_id);

// Makes a small dialog at least as wide as its title needs in the title bar (the window
// manager cuts a longer title): the title's width plus room for the frame's icon and buttons.
void FitWidthToTitle(QWidget* dialog);
