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
class TForm3;

namespace qz {
struct Engine;
}

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  TForm2(qz::Engine& engine, TForm3* hexTable, QWidget* parent = nullptr);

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
  void done(int result) override;

 private:
  void CreateControls();
  void ComboBox4Change(const QString& text);
  void CheckBox1Click(bool checked);
  void CheckBox2Click(bool checked);
  void CheckBox3Click(bool checked);
  void HbLineBoxClick(int line, bool checked);
  void SetLabel3();
  void TakeShufflingDepth();
  void SetTextColour(QLabel* label, bool normal);

  qz::Engine& e_;
  TForm3* hexTable_;
  MessageHook message_;
  PatternEditor* editor_ = nullptr;

  QPushButton* Button1;
  QPushButton* Button2;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QGroupBox* GroupBox3;
  QGroupBox* GroupBox4;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QComboBox* ComboBox3;
  QComboBox* ComboBox4;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QFrame* Bevel1;
  QFrame* Bevel2;
  QCheckBox* HbLineBox[6] = {};
};
