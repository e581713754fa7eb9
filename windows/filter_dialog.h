// SPDX-License-Identifier: GPL-3.0-or-later
// The filter settings dialog; the pattern editor in its middle box.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class PatternEditor;
class HexTable;

namespace qz {
struct Engine;
}

class FilterDialog : public QDialog {
  Q_OBJECT

 public:
  // CreateForms connects summaryChanged once this constructor has returned, so an emission during
  // construction goes unheard there; CreateForms calls RefreshSummary itself to catch up.
  FilterDialog(qz::Engine& engine, HexTable* hexTable, QWidget* parent = nullptr);

  // When an options change applies, MainWindow::ShowOptions calls ResetHexagramLabels, then this,
  // then HideCardLabels, and refreshes its own summary last.
  void RebuildPatternEditor();
  void ResetHexagramLabels();
  void HideCardLabels();

  // How "'x' is not a valid integer value" reaches the user; a modal message
  // box by default.
  using MessageHook = std::function<void(QWidget* parent, const QString& text)>;
  void SetMessageHook(MessageHook hook) { message_ = std::move(hook); }

  void RefreshFilterDialog();
  void EnableBalanceGroup(bool on);
  void UpdateBalanceBoxes();
  PatternEditor* patternEditor() const { return editor_; }

 signals:
  // The main window's filter summary must be rebuilt (creation, activation, close).
  void summaryChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  // QDialog brings accept(), reject() and the closing of the shown window through here, so one
  // override covers them.
  void done(int result) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls();
  void Retranslate();
  // Sizes the hex-balance row to the texts of the language shown.
  void LayOutBalanceRow();
  void TransitLimitChange(const QString& text);
  void TransitFilterClick(bool checked);
  void SmFilterClick(bool checked);
  void BalanceFilterClick(bool checked);
  void BalanceLineClick(int line, bool checked);
  void ShowBalanceLabel();
  void TakeShufflingDepth();
  void ShowDepthApplies();
  void SetTextColour(QLabel* label, bool normal);

  // Held by reference: the engine must outlive the dialog.
  qz::Engine& e_;
  // Not a child of this dialog: CreateForms gives both the main window as parent, which deletes
  // them.
  HexTable* hexTable_;
  MessageHook message_;
  PatternEditor* editor_ = nullptr;

  // The control pointers from here down to searchRule have no initial value and must be assigned
  // before they are read; editor_ and balanceLineBoxes start null.
  QPushButton* okButton;
  QPushButton* clearBalanceButton;
  QGroupBox* generationGroup;
  QGroupBox* balanceGroup;
  QGroupBox* patternGroup;
  QGroupBox* transitGroup;
  QLabel* generationLabel;
  QLabel* variantModeLabel;
  QLabel* balanceLabel;
  QLabel* depthLabel;
  QLabel* transitLabel;
  QComboBox* generatorBox;
  QComboBox* variantModeBox;
  QComboBox* depthBox;
  QComboBox* transitLimitBox;
  QCheckBox* transitFilterBox;
  QCheckBox* smFilterBox;
  QCheckBox* balanceFilterBox;
  QCheckBox* patternSearchBox;
  QFrame* outerFrame;
  QFrame* searchRule;
  QCheckBox* balanceLineBoxes[6] = {};
};
