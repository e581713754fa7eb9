/*
 * Edits the engine's filter settings in place: nearly every control writes into e_.settings from
 * its change handler, so closing the dialog only has the shuffling depth left to collect.
 * Construction and each showing normalise the settings, rebuild the pattern editor and then copy
 * the settings into the controls. That copy runs the same handlers, so it can also switch off
 * tests that the current line assignment doesn't allow. The pattern editor works on the same
 * engine and calls back through hooks when the balance boxes have to follow it.
 */
#include "Unit2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "Unit3.h"
#include "engine.h"
#include "filter_rules.h"
#include "line_figures.h"
#include "pattern_editor.h"
#include "qt_text.h"

namespace {

constexpr int kClientWidth = 570;
constexpr int kClientHeight = 322;
constexpr int kDefaultDepth = 1000;

template <class W>
W* Make(QWidget* parent, const char* name, QRect place) {
  auto* w = new W(parent);
  w->setObjectName(name);
  w->setGeometry(place);
  return w;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(at);
  label->adjustSize();
  return label;
}

// A check box that stands on the top border of its group box as the title.
QCheckBox* MakeTitleBox(QWidget* parent, const char* name, const QString& text, QGroupBox* group) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  // The box is a sibling lying over the group's border, and its filled background hides the border
  // line behind the text. Its size must be settled before the move, which centres it on that line:
  // a height of 20 over a group at y 16 gives y 6.
  box->setAutoFillBackground(true);
  box->adjustSize();
  box->move(group->x() + 8, group->y() - box->height() / 2);
  return box;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, QRect place, bool editable, const QStringList& items) {
  auto* combo = Make<QComboBox>(parent, name, place);
  combo->setEditable(editable);
  combo->addItems(items);
  return combo;
}

}  // namespace

TForm2::TForm2(qz::Engine& engine, TForm3* hexTable, QWidget* parent)
    : QDialog(parent), e_(engine), hexTable_(hexTable) {
  setObjectName("Form2");
  setFixedSize(kClientWidth, kClientHeight);
  // The caption of the main window's group box that summarises these settings.
  setWindowTitle("Filtering Settings");
  message_ = [](QWidget* p, const QString& text) { QMessageBox::warning(p, QApplication::applicationName(), text); };
  CreateControls();
  qz::NormalizeFilterSettings(e_);
  editor_->RebuildPatternEditor(true);
  for (int k = 1; k <= 6; ++k) {
    auto* box = new QCheckBox("line" + QString::number(k), GroupBox2);
    box->setObjectName("HbLineBox" + QString::number(k));
    // Box 1 starts at x 150, just right of the "clear" button, which ends at 148; box 6 starts at
    // 430 and ends at 482, inside the group's 546.
    box->setGeometry(94 + 56 * k, 17, 52, 18);
    box->setProperty("line", k);
    connect(box, &QCheckBox::toggled, this, [this, k](bool on) { HbLineBoxClick(k, on); });
    HbLineBox[k - 1] = box;
  }
  // Only possible now: the refresh reads and sets all six line boxes.
  RebuildPatternEditor();
  RefreshFilterDialog();
}

void TForm2::CreateControls() {
  Bevel1 = Make<QFrame>(this, "Bevel1", {4, 2, 562, 287});
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Raised);

  GroupBox1 = Make<QGroupBox>(this, "GroupBox1", {12, 6, 300, 72});
  GroupBox1->setTitle("Generation mode");
  Label1 = MakeLabel(GroupBox1, "Label1", "GM:", {10, 23});
  // Editable although it has no items, since setEditText has no effect on a combo box that isn't.
  ComboBox1 = MakeCombo(GroupBox1, "ComboBox1", {38, 19, 100, 22}, true, {});
  ComboBox1->setEditText("Random");
  ComboBox1->setEnabled(false);
  Label2 = MakeLabel(GroupBox1, "Label2", "RV:", {156, 23});
  ComboBox2 = MakeCombo(GroupBox1, "ComboBox2", {184, 19, 100, 22}, false, {"One", "Many"});
  Label4 = MakeLabel(GroupBox1, "Label4", "Shuffling depth:", {10, 47});
  ComboBox3 =
      MakeCombo(GroupBox1, "ComboBox3", {184, 43, 100, 22}, true, {"10", "25", "50", "100", "250", "500", "1000"});
  ComboBox3->setEditText("1000");

  GroupBox4 = Make<QGroupBox>(this, "GroupBox4", {322, 16, 236, 62});
  CheckBox1 = MakeTitleBox(this, "CheckBox1", "L(F) filtering threshold", GroupBox4);
  Label5 = MakeLabel(GroupBox4, "Label5", "L(F) <=", {16, 25});
  QStringList limits;
  for (int n = 2; n <= 36; ++n) limits << QString::number(n);
  ComboBox4 = MakeCombo(GroupBox4, "ComboBox4", {70, 21, 70, 22}, true, limits);
  ComboBox4->setEditText("8");

  GroupBox3 = Make<QGroupBox>(this, "GroupBox3", {12, 90, 546, 150});
  // "&&" shows as one ampersand.
  CheckBox2 = MakeTitleBox(this, "CheckBox2", "Static / Mobile elements && Hexagramms", GroupBox3);
  CheckBox2->setChecked(true);

  GroupBox2 = Make<QGroupBox>(this, "GroupBox2", {12, 249, 546, 38});
  CheckBox3 = MakeTitleBox(this, "CheckBox3", "Hex Balance", GroupBox2);
  Label3 = MakeLabel(GroupBox2, "Label3", "HB:(?/?/?/?/?/?)", {6, 19});
  Button2 = Make<QPushButton>(GroupBox2, "Button2", {114, 16, 34, 20});
  Button2->setText("clear");

  Button1 = Make<QPushButton>(this, "Button1", {247, 294, 75, 24});
  Button1->setText("Ok");
  Button1->setDefault(true);

  PatternEditor::Hooks hooks;
  hooks.updateBalanceBoxes = [this] { UpdateBalanceBoxes(); };
  hooks.buttonsEnabled = [this] { return CheckBox2->isChecked(); };
  // The table runs as a modal dialog and its choice is read after it closes; -1 is returned when
  // there is no table.
  hooks.pickHexagram = [this] {
    if (!hexTable_) return -1;
    hexTable_->exec();
    return hexTable_->ChosenHexagram();
  };
  editor_ = new PatternEditor(e_, GroupBox3, std::move(hooks));
  Bevel2 = Make<QFrame>(GroupBox3, "Bevel2", {8, 129, 530, 2});
  Bevel2->setFrameStyle(QFrame::HLine | QFrame::Raised);
  CheckBox4 = Make<QCheckBox>(GroupBox3, "CheckBox4", {16, 131, 200, 18});
  CheckBox4->setText("search in SM-pattern");
  CheckBox2->raise();
  CheckBox1->raise();
  CheckBox3->raise();

  // Connected after the controls have their starting values, so that "8" or the ticked CheckBox2
  // doesn't overwrite the engine's settings.
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(ComboBox2, &QComboBox::currentTextChanged, this, [this](const QString& t) { e_.settings.variantMode = FromQ(t); });
  connect(ComboBox4, &QComboBox::editTextChanged, this, &TForm2::ComboBox4Change);
  connect(CheckBox1, &QCheckBox::toggled, this, &TForm2::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::toggled, this, &TForm2::CheckBox2Click);
  connect(CheckBox3, &QCheckBox::toggled, this, &TForm2::CheckBox3Click);
  connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) { e_.settings.patternSearchOn = on ? 1 : 0; });
  connect(Button2, &QPushButton::clicked, this, [this] {
    // Each box that was ticked emits toggled, and its handler clears the setting and redraws the
    // label.
    for (QCheckBox* box : HbLineBox) box->setChecked(false);
  });
}

void TForm2::RebuildPatternEditor() {
  editor_->RebuildPatternEditor(false);
  // Rebuild step 3: the search in the pattern needs a complete line assignment.
  CheckBox4->setChecked(e_.settings.patternSearchOn != 0 && e_.deck.LineAssignmentValid == 1);
  CheckBox4->setEnabled(CheckBox2->isChecked());
  // Written explicitly because setChecked emits nothing when the state stays the same: with the
  // setting at 1, an incomplete line assignment and the box already clear, no handler would reset
  // it.
  e_.settings.patternSearchOn = CheckBox4->isChecked() ? 1 : 0;
}

void TForm2::ResetHexagramLabels() { editor_->ResetHexagramLabels(); }
void TForm2::HideCardLabels() { editor_->HideCardLabels(); }

void TForm2::showEvent(QShowEvent* event) {
  // Normalise first, since both the editor and the controls are filled from these settings.
  qz::NormalizeFilterSettings(e_);
  RebuildPatternEditor();
  RefreshFilterDialog();
  QDialog::showEvent(event);
}

void TForm2::done(int result) {
  // Accepting and rejecting both end here, so leaving with Esc keeps the changes too. The depth
  // must be taken before the refresh, which rewrites that field from the setting: a typed 250
  // would otherwise turn back into the stored value.
  TakeShufflingDepth();
  RefreshFilterDialog();
  QDialog::done(result);
}

void TForm2::SetTextColour(QLabel* label, bool normal) {
  QPalette pal = label->palette();
  // The label is only drawn as inactive; it isn't disabled.
  pal.setColor(QPalette::WindowText, normal ? palette().color(QPalette::WindowText) : figures::InactiveCaption());
  label->setPalette(pal);
}

void TForm2::RefreshFilterDialog() {
  const bool valid = e_.deck.LineAssignmentValid == 1;
  ComboBox2->setCurrentText(ToQ(e_.settings.variantMode));
  CheckBox1->setChecked(e_.settings.transitFilterOn != 0);
  ComboBox4->setEditText(QString::number(e_.settings.transitLimit));
  // Called directly as well, because an unchanged box emits no signal: with the filter off and the
  // box already clear, ComboBox4 would stay enabled. The same holds for the two calls below.
  CheckBox1Click(CheckBox1->isChecked());
  // Unchecking runs the click handlers, which switch the tests off as well.
  CheckBox2->setChecked(e_.settings.smFilterOn != 0 && valid);
  CheckBox2->setEnabled(valid);
  CheckBox2Click(CheckBox2->isChecked());
  CheckBox3->setChecked(e_.settings.hexBalanceFilterOn != 0 && valid);
  CheckBox3->setEnabled(valid);
  CheckBox3Click(CheckBox3->isChecked());
  for (int k = 1; k <= 6; ++k) HbLineBox[k - 1]->setChecked(e_.settings.hexBalanceLines[k - 1] != 0);
  // Repeated after the line boxes are restored, so that a blocked line just ticked from the
  // settings is cleared again, along with its setting.
  EnableBalanceGroup(e_.settings.hexBalanceFilterOn != 0);
  ComboBox3->setEditText(QString::number(e_.settings.shuffleDepth));
  emit summaryChanged();
}

// Runs at every edit, not only when the field is left. Text that isn't an integer, including an
// emptied field, gives the message and keeps the previous limit.
void TForm2::ComboBox4Change(const QString& text) {
  static const QRegularExpression integer("^\\s*[+-]?\\d+\\s*$");
  if (!integer.match(text).hasMatch()) {
    message_(this, "'" + text + "' is not a valid integer value");
    return;
  }
  // The limit is one byte: anything beyond 255 passes every result anyway.
  const QString digits = text.trimmed();
  // Judged by the sign and not the value, so that a negative number too long for 64 bits gives 0
  // like -5, whereas an oversized positive one gives 255.
  const bool negative = digits.startsWith('-');
  bool fits = false;
  const qlonglong value = digits.toLongLong(&fits);
  if (negative)
    e_.settings.transitLimit = 0;
  else
    e_.settings.transitLimit = uint8_t(fits && value < 255 ? value : 255);
}

void TForm2::CheckBox1Click(bool checked) {
  e_.settings.transitFilterOn = checked ? 1 : 0;
  SetTextColour(Label5, checked);
  ComboBox4->setEnabled(checked);
}

void TForm2::CheckBox2Click(bool checked) {
  e_.settings.smFilterOn = checked ? 1 : 0;
  editor_->SetActive(checked);
  CheckBox4->setEnabled(checked && e_.deck.LineAssignmentValid == 1);
  if (!checked) {
    CheckBox4->setChecked(false);
    // Switching the test on again enables the search box but doesn't bring the search back.
    e_.settings.patternSearchOn = 0;
  }
}

void TForm2::CheckBox3Click(bool checked) {
  e_.settings.hexBalanceFilterOn = checked ? 1 : 0;
  EnableBalanceGroup(checked);
}

void TForm2::HbLineBoxClick(int line, bool checked) {
  // Lines count from 1, the array from 0.
  e_.settings.hexBalanceLines[line - 1] = checked ? 1 : 0;
  SetLabel3();
}

void TForm2::SetLabel3() {
  QString text = "HB:(";
  for (int k = 0; k < 6; ++k) text += QString(k ? "/" : "") + (HbLineBox[k]->isChecked() ? "=" : "?");
  Label3->setText(text + ")");
  Label3->adjustSize();
}

void TForm2::EnableBalanceGroup(bool on) {
  SetTextColour(Label3, on);
  Button2->setEnabled(on);
  // Enables blocked lines too; the update that follows disables them again. Switching the group
  // off leaves the ticks of unblocked lines in place.
  for (QCheckBox* box : HbLineBox) box->setEnabled(on);
  UpdateBalanceBoxes();
}

void TForm2::UpdateBalanceBoxes() {
  for (int n = 1; n <= 6; ++n) {
    QCheckBox* box = HbLineBox[n - 1];
    if (qz::BalanceLineBlocked(e_, n)) {
      // Unticking runs HbLineBoxClick, which clears the stored line. A line that is unblocked
      // later can be used again but stays unticked.
      box->setChecked(false);
      box->setEnabled(false);
    } else if (e_.settings.hexBalanceFilterOn == 1) {
      box->setEnabled(true);
    }
  }
}

void TForm2::TakeShufflingDepth() {
  // Empty, not all digits, or too large for the 32-bit setting: the default.
  static const QRegularExpression digits("^[0-9]+$");
  QString text = ComboBox3->currentText();
  bool fits = false;
  const int value = text.toInt(&fits);
  // Both checks are needed: "-5" converts but isn't all digits, and "3000000000" is all digits but
  // exceeds 2147483647. Either gives 1000, while 0 is accepted as typed.
  const bool valid = digits.match(text).hasMatch() && fits;
  if (!valid) text = QString::number(kDefaultDepth);
  ComboBox3->setEditText(text);
  e_.settings.shuffleDepth = valid ? value : kDefaultDepth;
}
