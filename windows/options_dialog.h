// SPDX-License-Identifier: GPL-3.0-or-later
// The Options dialog: ranks in use, valencies to lines, result output options.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>

#include "options.h"
#include "text.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
class QTabWidget;
class QTimer;
class AssignmentImage;
class TickGridBox;

namespace qz {
struct Engine;
}

// A push button that reports the pointer leaving it; the Options dialog drags
// ranks with one and cancels the drag there.
class DraggedRankButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 signals:
  void mouseMoved(QPoint pos);
  void mouseReleased(QPoint pos);
  void mouseLeft();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  OptionsDialog(qz::Engine& engine, QWidget* parent = nullptr);

  using MessageHook = std::function<void(QWidget* parent, const QString& text)>;
  void SetMessageHook(MessageHook hook) { message_ = std::move(hook); }

  bool assignmentComplete() const { return complete_; }
  // The ranks in use and their places as the dialog shows them.
  const qz::OptionsWork& work() const { return work_; }

  // Places, in the page coordinates of "Valencies to lines".
  static QPoint HomeCell(int valency);
  static QPoint TargetCellAt(int line, int target);

 signals:
  // "Clear at RN > 5000": the caption of the main window's clear-at-threshold box.
  void clearThresholdChanged(int threshold);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls();
  void Retranslate();
  void FitPageTitles();
  void CreateRunTimeControls();
  void ShowNotation();
  void ShowRanks();
  void ShowPlaces();
  void ShowAssignmentStatus();
  void ShowUnassigned();
  void RankToggle(int valency, bool on);
  void ResetClick();
  void ClearThresholdChange(const QString& text);
  void MarkStaticClick(bool checked);
  void RankPickUp(int valency, QPoint pos);
  void DragMove(QPoint pos);
  void Drop();
  void Cancel();
  void CancelTimerTick();
  void TargetClick(int line, int target);
  void SendSelectedHome();
  void SetSelected(int valency);
  void MoveRank(int valency, qz::RankPlace place);
  QPoint CellOf(int valency) const;
  qz::Notation ShownNotation() const;

  qz::Engine& e_;
  MessageHook message_;
  qz::OptionsWork work_;      // the ranks in use and their places, as the dialog shows them
  qz::OptionsBackup backup_;  // the settings as the dialog found them, for Cancel

  QLabel* notationLabel;
  QComboBox* notationBox;
  QPushButton* resetButton;
  QFrame* topRule;
  QFrame* outputRule;
  QTabWidget* pages;
  QWidget* ranksPage;
  QWidget* linesPage;
  TickGridBox* tickGrid;
  QLabel* unassignedLabel;
  QFrame* homeBox;
  AssignmentImage* linesImage;
  QLabel* outputLabel;
  QCheckBox* markTransitsBox;
  QCheckBox* markStaticBox;
  QRadioButton* bangButton;
  QRadioButton* bracketsButton;
  QCheckBox* deleteSpacesBox;
  QLabel* clearLabel;
  QComboBox* clearThresholdBox;
  QPushButton* okButton;
  QPushButton* cancelButton;
  QTimer* cancelTimer;

  QCheckBox* rankBoxes_[12] = {};
  QLabel* rankLabels_[12] = {};
  QPushButton* rankButtons_[12] = {};
  QCheckBox* suitBoxes_[4] = {};
  QLabel* suitLabels_[4] = {};
  QFrame* targetCells_[6][2] = {};
  DraggedRankButton* dragButton = nullptr;

  int dragRank_ = 0;        // valency being dragged, 0 when none
  QPoint pickUp_;           // where in the button it was picked up
  bool dragMoved_ = false;  // a press and release without a move is a click
  int selected_ = 0;        // rank clicked, waiting for a click on a target
  bool cancelled_ = false;
  bool inDrag_ = false;  // re-entry guards
  bool inTimer_ = false;
  bool showing_ = false;  // the rank boxes are being set from the working copy
  bool complete_ = false;
};
