// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "directed_run.h"
#include "engine.h"
#include "filter_rules.h"
#include "hex_table.h"
#include "line_figures.h"
#include "mode_names.h"
#include "pattern_editor.h"
#include "qt_text.h"

namespace {

// Builds a settings dialog of fixed size and keeps its controls and the engine's settings in step.
// A click or edit is written to the settings at once by the handler connected to it; the shuffling
// depth alone waits until the dialog closes. RefreshFilterDialog goes the other way, from settings
// to controls, and the signals it sets off run the same handlers. Showing the dialog first
// normalizes the settings for the deck, then reloads the controls. The pattern editor is a
// separate object that calls back through hooks.
constexpr int kClientWidth = 570;
constexpr int kClearBalanceWidth = 34;
constexpr int kClientHeight = 322;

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
QCheckBox* MakeTitleBox(QWidget* parent, const char* name, QGroupBox* group) {
  auto* box = new QCheckBox(QStringLiteral("X"), parent);  // one line high, before its text comes
  box->setObjectName(name);
  // The box is a sibling of the group, not its child, because its upper half stands outside the
  // group and would be clipped there. The filled background hides the border line behind the text.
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

FilterDialog::FilterDialog(qz::Engine& engine, HexTable* hexTable, QWidget* parent)
    : QDialog(parent), e_(engine), hexTable_(hexTable) {
  setObjectName("Form2");
  setFixedSize(kClientWidth, kClientHeight);
  message_ = [](QWidget* p, const QString& text) { QMessageBox::warning(p, QApplication::applicationName(), text); };
  CreateControls();
  // The settings were brought in line with the dialog's rules at start-up.
  editor_->RebuildPatternEditor(true);
  // The boxes get neither text nor place here: Retranslate below sets both, so it has to come
  // after this loop. Lines count from 1, the array from 0.
  for (int k = 1; k <= 6; ++k) {
    auto* box = new QCheckBox(balanceGroup);
    box->setObjectName("HbLineBox" + QString::number(k));
    box->setProperty("line", k);
    connect(box, &QCheckBox::toggled, this, [this, k](bool on) { BalanceLineClick(k, on); });
    balanceLineBoxes[k - 1] = box;
  }
  Retranslate();
  RebuildPatternEditor();
  RefreshFilterDialog();
}

void FilterDialog::Retranslate() {
  // The caption of the main window's group box that summarises these settings.
  setWindowTitle(tr("Filtering Settings"));
  generationGroup->setTitle(tr("Generation mode"));
  // The modes' names; each item keeps the settings' value as its data.
  for (int i = 0; i < generatorBox->count(); ++i)
    generatorBox->setItemText(i, ModeName(qz::GeneratorMethod(generatorBox->itemData(i).toInt())));
  for (int i = 0; i < variantModeBox->count(); ++i)
    variantModeBox->setItemText(i, ModeName(qz::VariantMode(variantModeBox->itemData(i).toInt())));
  // Called for the depth box's tooltip, which is translated text as well.
  ShowDepthApplies();
  depthLabel->setText(tr("Shuffling depth:"));
  depthLabel->adjustSize();
  // The title boxes stand on their group's border, as wide as their text.
  transitFilterBox->setText(tr("L(F) filtering threshold"));
  // "&&" shows as one ampersand.
  smFilterBox->setText(tr("Static / Mobile elements && Hexagramms"));
  balanceFilterBox->setText(tr("Hex Balance"));
  for (QCheckBox* box : {transitFilterBox, smFilterBox, balanceFilterBox}) box->adjustSize();
  for (int k = 1; k <= 6; ++k) balanceLineBoxes[k - 1]->setText(tr("line%1").arg(k));
  clearBalanceButton->setText(tr("clear"));
  LayOutBalanceRow();
  okButton->setText(tr("Ok"));
  patternSearchBox->setText(tr("search in SM-pattern"));
  editor_->Retranslate();
}

void FilterDialog::LayOutBalanceRow() {
  // The "clear" button is as wide as its text needs, never narrower than its
  // place; the line boxes follow it.
  const int textRoom = clearBalanceButton->fontMetrics().horizontalAdvance(clearBalanceButton->text()) + 8;
  const QRect button = clearBalanceButton->geometry();
  // Measured against the constant, not the present width, so the button shrinks again when a
  // language with a shorter text follows a longer one.
  clearBalanceButton->resize(std::max(kClearBalanceWidth, textRoom), button.height());
  // right() is the last pixel inside the button: at its least width it covers 114 to 147, so the
  // first box starts at 150 and the sixth ends at 481. In the group's 546 pixels the button can
  // grow by 64 before the last box is cut off.
  const int first = clearBalanceButton->geometry().right() + 3;
  for (int k = 1; k <= 6; ++k) balanceLineBoxes[k - 1]->setGeometry(first + 56 * (k - 1), 17, 52, 18);
}

// Qt sends LanguageChange when a translator is installed or removed, so an open dialog changes its
// language in place.
void FilterDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QDialog::changeEvent(event);
}

void FilterDialog::CreateControls() {
  outerFrame = Make<QFrame>(this, "Bevel1", {4, 2, 562, 287});
  outerFrame->setFrameStyle(QFrame::Box | QFrame::Raised);

  generationGroup = Make<QGroupBox>(this, "GroupBox1", {12, 6, 300, 72});
  generationLabel = MakeLabel(generationGroup, "Label1", "GM:", {10, 23});
  generatorBox = MakeCombo(generationGroup, "ComboBox1", {38, 19, 100, 22}, false, {});
  // The items start without text; Retranslate names them from the value kept as their data.
  generatorBox->addItem(QString(), int(qz::GeneratorMethod::kRandom));
  generatorBox->addItem(QString(), int(qz::GeneratorMethod::kDirected));
  variantModeLabel = MakeLabel(generationGroup, "Label2", "RV:", {156, 23});
  variantModeBox = MakeCombo(generationGroup, "ComboBox2", {184, 19, 100, 22}, false, {});
  variantModeBox->addItem(QString(), int(qz::VariantMode::kOne));
  variantModeBox->addItem(QString(), int(qz::VariantMode::kMany));
  depthLabel = MakeLabel(generationGroup, "Label4", QString(), {10, 47});
  depthBox = MakeCombo(generationGroup, "ComboBox3", {184, 43, 100, 22}, true,
                       {"10", "25", "50", "100", "250", "500", "1000"});
  depthBox->setEditText("1000");

  transitGroup = Make<QGroupBox>(this, "GroupBox4", {322, 16, 236, 62});
  transitFilterBox = MakeTitleBox(this, "CheckBox1", transitGroup);
  transitLabel = MakeLabel(transitGroup, "Label5", "L(F) <=", {16, 25});
  // The list offers 2 to 36, but the box is editable, so any other text can reach
  // TransitLimitChange.
  QStringList limits;
  for (int n = 2; n <= 36; ++n) limits << QString::number(n);
  transitLimitBox = MakeCombo(transitGroup, "ComboBox4", {70, 21, 70, 22}, true, limits);
  transitLimitBox->setEditText("8");

  patternGroup = Make<QGroupBox>(this, "GroupBox3", {12, 90, 546, 150});
  smFilterBox = MakeTitleBox(this, "CheckBox2", patternGroup);
  smFilterBox->setChecked(true);

  balanceGroup = Make<QGroupBox>(this, "GroupBox2", {12, 249, 546, 38});
  balanceFilterBox = MakeTitleBox(this, "CheckBox3", balanceGroup);
  balanceLabel = MakeLabel(balanceGroup, "Label3", "HB:(?/?/?/?/?/?)", {6, 19});
  clearBalanceButton = Make<QPushButton>(balanceGroup, "Button2", {114, 16, kClearBalanceWidth, 20});

  okButton = Make<QPushButton>(this, "Button1", {247, 294, 75, 24});
  okButton->setDefault(true);

  PatternEditor::Hooks hooks;
  hooks.updateBalanceBoxes = [this] { UpdateBalanceBoxes(); };
  hooks.buttonsEnabled = [this] { return smFilterBox->isChecked(); };
  // exec() blocks until the table is closed; -1 is the answer when the dialog was given no table.
  hooks.pickHexagram = [this] {
    if (!hexTable_) return -1;
    hexTable_->exec();
    return hexTable_->ChosenHexagram();
  };
  editor_ = new PatternEditor(e_, patternGroup, std::move(hooks));
  searchRule = Make<QFrame>(patternGroup, "Bevel2", {8, 129, 530, 2});
  searchRule->setFrameStyle(QFrame::HLine | QFrame::Raised);
  patternSearchBox = Make<QCheckBox>(patternGroup, "CheckBox4", {16, 131, 200, 18});
  // The title boxes overlap their groups' top edges, so they have to lie above them to be seen
  // whole and take clicks there.
  smFilterBox->raise();
  transitFilterBox->raise();
  balanceFilterBox->raise();

  // Connected only after the controls have their first items, texts and ticks. Earlier, filling
  // the combo boxes or setting "8" as the limit would run the handlers and overwrite the settings
  // before they were ever shown.
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(generatorBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The index is -1 when nothing is selected; its empty data would read as 0 and be stored as a
    // mode.
    if (index >= 0) qz::SetGeneratorMethod(e_.settings, qz::GeneratorMethod(generatorBox->itemData(index).toInt()));
    ShowDepthApplies();
  });
  connect(variantModeBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) qz::SetVariantMode(e_.settings, qz::VariantMode(variantModeBox->itemData(index).toInt()));
  });
  connect(transitLimitBox, &QComboBox::editTextChanged, this, &FilterDialog::TransitLimitChange);
  connect(transitFilterBox, &QCheckBox::toggled, this, &FilterDialog::TransitFilterClick);
  connect(smFilterBox, &QCheckBox::toggled, this, &FilterDialog::SmFilterClick);
  connect(balanceFilterBox, &QCheckBox::toggled, this, &FilterDialog::BalanceFilterClick);
  connect(patternSearchBox, &QCheckBox::toggled, this, [this](bool on) { qz::SetPatternSearch(e_.settings, on); });
  connect(clearBalanceButton, &QPushButton::clicked, this, [this] {
    // Each box that was ticked runs BalanceLineClick, which clears the line in the settings and
    // redraws the label.
    for (QCheckBox* box : balanceLineBoxes) box->setChecked(false);
  });
}

void FilterDialog::RebuildPatternEditor() {
  editor_->RebuildPatternEditor(false);
  patternSearchBox->setChecked(e_.settings.patternSearchOn != 0 && qz::LineTestsPossible(e_.deck));
  patternSearchBox->setEnabled(smFilterBox->isChecked());
  // Written outright because setChecked signals only a change. With the setting on, the box
  // already clear and line tests impossible, the box stays clear without a signal and the setting
  // would stay on.
  qz::SetPatternSearch(e_.settings, patternSearchBox->isChecked());
}

void FilterDialog::ResetHexagramLabels() { editor_->ResetHexagramLabels(); }
void FilterDialog::HideCardLabels() { editor_->HideCardLabels(); }

void FilterDialog::showEvent(QShowEvent* event) {
  // Has to come first, as both calls below load the controls from these settings.
  qz::NormalizeFilterSettings(e_.settings, e_.deck);
  RebuildPatternEditor();
  RefreshFilterDialog();
  QDialog::showEvent(event);
}

void FilterDialog::done(int result) {
  // OK, Escape and closing the window all end here, so the depth is taken in each case and nothing
  // is rolled back. It must be taken before the refresh, which overwrites the box with the stored
  // depth.
  TakeShufflingDepth();
  RefreshFilterDialog();
  QDialog::done(result);
}

void FilterDialog::SetTextColour(QLabel* label, bool normal) {
  QPalette pal = label->palette();
  // The normal colour comes from the dialog's palette, since the label's own may still hold the
  // inactive one from an earlier call.
  pal.setColor(QPalette::WindowText, normal ? palette().color(QPalette::WindowText) : figures::InactiveCaption());
  label->setPalette(pal);
}

void FilterDialog::RefreshFilterDialog() {
  const bool valid = qz::LineTestsPossible(e_.deck);
  // findData gives -1 for a value no item holds; the first item is selected then.
  generatorBox->setCurrentIndex(std::max(0, generatorBox->findData(int(e_.settings.generatorMethod))));
  variantModeBox->setCurrentIndex(std::max(0, variantModeBox->findData(int(e_.settings.variantMode))));
  transitFilterBox->setChecked(e_.settings.transitFilterOn != 0);
  transitLimitBox->setEditText(QString::number(e_.settings.transitLimit));
  // Called directly because setChecked stays silent when the state does not change, and the
  // label's colour and the limit box must be right in that case too. The same holds for the two
  // filters below.
  TransitFilterClick(transitFilterBox->isChecked());
  // Unchecking runs the click handlers, which switch the tests off as well.
  smFilterBox->setChecked(e_.settings.smFilterOn != 0 && valid);
  smFilterBox->setEnabled(valid);
  SmFilterClick(smFilterBox->isChecked());
  balanceFilterBox->setChecked(e_.settings.hexBalanceFilterOn != 0 && valid);
  balanceFilterBox->setEnabled(valid);
  BalanceFilterClick(balanceFilterBox->isChecked());
  for (int k = 1; k <= 6; ++k) balanceLineBoxes[k - 1]->setChecked(e_.settings.hexBalanceLines[k - 1] != 0);
  // Runs again now that the ticks are loaded: a blocked line loses the tick just given to it, and
  // with it its setting.
  EnableBalanceGroup(e_.settings.hexBalanceFilterOn != 0);
  depthBox->setEditText(QString::number(e_.settings.shuffleDepth));
  emit summaryChanged();
}

void FilterDialog::TransitLimitChange(const QString& text) {
  // Runs at every change of the text, not at the end of typing, so the message appears as soon as
  // a text is refused.
  if (!qz::SetTransitLimit(e_.settings, FromQ(text))) message_(this, tr("'%1' is not a valid integer value").arg(text));
}

void FilterDialog::TransitFilterClick(bool checked) {
  qz::SetTransitFilter(e_.settings, checked);
  SetTextColour(transitLabel, checked);
  transitLimitBox->setEnabled(checked);
}

void FilterDialog::SmFilterClick(bool checked) {
  qz::SetSmFilter(e_.settings, checked);
  editor_->SetActive(checked);
  // Asks the settings, so the filter has to be stored before this line.
  patternSearchBox->setEnabled(qz::PatternSearchPossible(e_.settings, e_.deck));
  if (!checked) {
    // The box's own handler switches the pattern search off in the settings.
    patternSearchBox->setChecked(false);
  }
}

void FilterDialog::BalanceFilterClick(bool checked) {
  qz::SetHexBalanceFilter(e_.settings, checked);
  EnableBalanceGroup(checked);
}

void FilterDialog::BalanceLineClick(int line, bool checked) {
  qz::SetBalanceLine(e_.settings, line, checked);
  ShowBalanceLabel();
}

void FilterDialog::ShowBalanceLabel() {
  QString text = "HB:(";
  for (int k = 0; k < 6; ++k) text += QString(k ? "/" : "") + (balanceLineBoxes[k]->isChecked() ? "=" : "?");
  balanceLabel->setText(text + ")");
  balanceLabel->adjustSize();
}

void FilterDialog::EnableBalanceGroup(bool on) {
  SetTextColour(balanceLabel, on);
  clearBalanceButton->setEnabled(on);
  for (QCheckBox* box : balanceLineBoxes) box->setEnabled(on);
  // Last, because the loop above enables blocked lines too and this takes them out again.
  UpdateBalanceBoxes();
}

void FilterDialog::UpdateBalanceBoxes() {
  for (int n = 1; n <= 6; ++n) {
    QCheckBox* box = balanceLineBoxes[n - 1];
    if (qz::BalanceLineBlocked(e_.settings, e_.deck, n)) {
      // Unticking goes through BalanceLineClick, so the line is cleared in the settings as well as
      // on the screen.
      box->setChecked(false);
      box->setEnabled(false);
    } else if (e_.settings.hexBalanceFilterOn == 1) {
      box->setEnabled(true);
    }
  }
}

// Directed drawing lays the cards out one by one and shuffles nothing.
void FilterDialog::ShowDepthApplies() {
  // Reads the stored mode, not the combo box, so a newly chosen mode must be stored before this is
  // called.
  const bool applies = !qz::DirectedChosen(e_.settings);
  depthBox->setEnabled(applies);
  SetTextColour(depthLabel, applies);
  depthBox->setToolTip(applies ? QString() : tr("The Directed mode does not shuffle: the depth does not apply"));
}

void FilterDialog::TakeShufflingDepth() {
  // A text the engine does not take shows the depth it set instead.
  const QString text = depthBox->currentText();
  // An accepted text stays as it was typed; after a refused one the stored depth is unchanged and
  // replaces it in the box.
  const bool taken = qz::SetShuffleDepth(e_.settings, FromQ(text));
  depthBox->setEditText(taken ? text : QString::number(e_.settings.shuffleDepth));
}
