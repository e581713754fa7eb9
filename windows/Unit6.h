// The Options dialog: ranks in use, valencies to lines, result output options.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>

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
class TModifiedButton : public QPushButton {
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

class TForm6 : public QDialog {
  Q_OBJECT

 public:
  TForm6(qz::Engine& engine, QWidget* parent = nullptr);

  using MessageHook = std::function<void(QWidget* parent, const QString& text)>;
  void SetMessageHook(MessageHook hook) { message_ = std::move(hook); }

  void AssignmentFromButtons();
  void PlaceButtons();
  void UpdateAssignmentStatus();
  void Button2Click();

  // What the drawings read.
  bool RankChecked(int valency) const;
  bool SuitChecked(int suit) const;
  // Whether a checked rank's button stands on target t of line n.
  bool TargetHeld(int line, int target) const;
  bool assignmentComplete() const { return complete_; }

  // Places, in the page coordinates of "Valencies to lines".
  static QPoint HomeCell(int valency);
  static QPoint TargetCellAt(int line, int target);

 signals:
  // "Clear at RN > 5000": the caption of the main window's CheckBox4.
  void clearCaptionChanged(const QString& caption);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void CreateControls();
  void CreateRunTimeControls();
  void ComboBox1Change();
  void RankToggle(int valency);
  void ComboBox3Change(const QString& text);
  void CheckBox2Click(bool checked);
  void RankPickUp(int valency, QPoint pos);
  void DragMove(QPoint pos);
  void Drop();
  void Cancel();
  void Timer1Timer();
  void TargetClick(int line, int target);
  void SendSelectedHome();
  void SetSelected(int valency);
  void MoveRankTo(int valency, QPoint place);
  qz::Text CheckedRanks() const;

  qz::Engine& e_;
  MessageHook message_;

  QLabel* Label1;
  QComboBox* ComboBox1;
  QPushButton* Button2;
  QFrame* Bevel1;
  QFrame* Bevel4;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  TickGridBox* PaintBox1;
  QLabel* Label4;
  QFrame* Bevel2;
  AssignmentImage* Image1;
  QLabel* Label2;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QCheckBox* CheckBox4;
  QLabel* Label6;
  QComboBox* ComboBox3;
  QPushButton* Button1;
  QTimer* Timer1;

  QCheckBox* rankBoxes_[12] = {};
  QLabel* rankLabels_[12] = {};
  QPushButton* rankButtons_[12] = {};
  QCheckBox* suitBoxes_[4] = {};
  QLabel* suitLabels_[4] = {};
  QFrame* targetCells_[6][2] = {};
  TModifiedButton* DragButton = nullptr;

  int dragRank_ = 0;        // valency being dragged, 0 when none
  QPoint pickUp_;           // where in the button it was picked up
  bool dragMoved_ = false;  // a press and release without a move is a click
  int selected_ = 0;        // rank clicked, waiting for a click on a target
  bool cancelled_ = false;
  bool inDrag_ = false;  // re-entry guards
  bool inTimer_ = false;
  bool complete_ = false;
};
