// The main window: card grid and task, filter summary, the two result lists,
// Run and step, the menus; start-up and shut-down of the program.
#pragma once

#include <QMainWindow>
#include <string>
#include <utility>
#include <vector>

#include "window_hooks.h"
#include "window_view.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;
class CardGridKeys;
class ResultListModel;
class TForm2;
class TForm4;
class TForm5;
class TForm6;
class TForm7;

namespace qz {
struct Engine;
}

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(qz::Engine& engine, WindowHooks hooks = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // The dialogs, created after this window.
  void SetDialogs(TForm2* filter, TForm4* progress, TForm5* about, TForm6* options, TForm7* confirmation);

  // Shown by the engine's view.
  void ShowResultsCaption(const QString& caption);
  void ShowFilteredCaption(const QString& caption);
  void ShowTaskCaption(const QString& caption);
  void ShowVariantsLabel(const QString& label);
  void ShowClearCaption(const QString& caption);
  void RefreshLists(bool emptied);
  void RefreshSummary();
  void SyncTask();
  void SyncGrid();
  void SyncSettings();
  // Shows at once what the display clock would show later.
  void FlushDisplay() { view_.Flush(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  QWidget* CreateTopPanel();
  QWidget* CreateResultsGroup();
  void CreateMenus();
  void FormCreate();

  void Open1Click();
  void Save1Click();
  void Quit1Click();
  void Options1Click();
  void About1Click();
  void BtChangeClick();
  void BtDelSelClick();
  void BtStepClick();
  void BtRunClick();
  void BtClearTaskClick();
  void BtClearResultsClick();
  void CardKeyClick(int index);
  void Timer1Timer();
  void Edit1MouseUp();
  void ListMouseMove(int list, QPoint pos);
  bool ListMouseUp(int list, QMouseEvent* event);
  void Save2Click();
  void Saveallresults1Click();

  void StartRunning();
  void StopRunning();
  void DisableControls();
  void RestoreControls();
  void SetListMenus(bool on);
  QListView* ListOf(int list) const;
  void ShowFileError(const qz::IoError& error);
  QString AskPath(int mode, const QString& title, const QString& suffix);  // mode: QFileDialog::AcceptMode

  qz::Engine& e_;
  WindowHooks hooks_;
  WindowView view_;
  TForm2* form2_ = nullptr;
  TForm4* form4_ = nullptr;
  TForm5* form5_ = nullptr;
  TForm6* form6_ = nullptr;
  TForm7* form7_ = nullptr;

  QFrame* Panel1;
  QWidget* Panel3;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox3;
  QListWidget* ListBox3;
  QFrame* Panel2;
  QLabel* Label2;
  QPushButton* BtChange;
  QGroupBox* GroupBox2;
  QLineEdit* Edit1;
  QPushButton* BtDelSel;
  QPushButton* BtStep;
  QPushButton* BtRun;
  QPushButton* BtClearTask;
  QGroupBox* GroupBox6;
  QSplitter* Splitter1;
  QGroupBox* GroupBox4;
  QListView* ListBox1;
  QCheckBox* CheckBox4;
  QLabel* Label1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QPushButton* BtClearResults;
  QGroupBox* GroupBox5;
  QListView* ListBox2;
  QTimer* Timer1;
  QMenu* PopupMenu1;
  QAction* Save2;
  QAction* Saveallresults1;
  QAction* Open1;
  QAction* Save1;
  QAction* Quit1;
  QAction* Options1;
  QAction* About1;

  CardGridKeys* keys_ = nullptr;
  ResultListModel* allModel_ = nullptr;
  ResultListModel* filteredModel_ = nullptr;
  std::vector<std::pair<QWidget*, bool>> frozen_;  // controls disabled for a run, with their state
  bool listMenus_ = true;
  bool stopPending_ = false;  // "Stop" came inside a tick: stop when it ends
  std::string configBackup_;  // qzc.cfg was not read: the name it is kept under at close
};
