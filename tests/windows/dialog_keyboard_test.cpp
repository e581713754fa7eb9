// SPDX-License-Identifier: GPL-3.0-or-later
// Every control of every dialog is reached with the keyboard: Tab goes round
// the dialog through each control a user can work.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include "about_box.h"
#include "hex_table.h"
#include "options_dialog.h"
#include "window_session.h"

namespace {

// A control a user works, as opposed to a label or a frame.
bool Workable(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The workable controls of `dialog` that Tab never reaches, going round it
// twice as many times as it has widgets.
QStringList Unreached(QWidget* dialog) {
  QSet<QWidget*> reached;
  const QList<QWidget*> all = dialog->findChildren<QWidget*>();
  for (int i = 0; i < 2 * all.size(); ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) break;
    for (QWidget* w = focus; w && w != dialog; w = w->parentWidget()) reached << w;
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  QStringList missed;
  for (QWidget* w : all) {
    // A line edit inside a combo box is reached with its box.
    if (!Workable(w) || !w->isVisibleTo(dialog) || !w->isEnabled() || qobject_cast<QComboBox*>(w->parentWidget()))
      continue;
    if (qobject_cast<QAbstractSlider*>(w) && w->parentWidget() &&
        qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget()))
      continue;  // an item view's own scroll bars
    if (!reached.contains(w))
      missed << QString("%1(%2) \"%3\"")
                    .arg(w->objectName(), w->metaObject()->className(),
                         qobject_cast<QAbstractButton*>(w) ? static_cast<QAbstractButton*>(w)->text() : QString());
  }
  return missed;
}

}  // namespace

class DialogKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void everyControlIsReachedWithTab_data();
  void everyControlIsReachedWithTab();
  void aControlTabPassesByIsFound();
  void aRankIsPlacedWithTheKeyboard();
};

void DialogKeyboardTest::everyControlIsReachedWithTab_data() {
  QTest::addColumn<QString>("dialog");
  for (const char* name : {"filter", "hex table", "about", "options", "break question"})
    QTest::newRow(name) << QString(name);
}

void DialogKeyboardTest::everyControlIsReachedWithTab() {
  QFETCH(QString, dialog);
  WindowSession s(9);
  Forms& f = s.forms;
  QWidget* shown = dialog == "filter"      ? static_cast<QWidget*>(f.filterDialog)
                   : dialog == "hex table" ? static_cast<QWidget*>(f.hexTable)
                   : dialog == "about"     ? static_cast<QWidget*>(f.aboutBox)
                   : dialog == "options"   ? static_cast<QWidget*>(f.optionsDialog)
                                           : static_cast<QWidget*>(f.breakConfirmation);
  shown->show();
  QVERIFY(QTest::qWaitForWindowExposed(shown));
  shown->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(shown));
  QTRY_VERIFY(QApplication::focusWidget() && shown->isAncestorOf(QApplication::focusWidget()));
  // Each page of a dialog with pages in turn, Tab starting from its tabs.
  QStringList missed = Unreached(shown);
  for (QTabWidget* pages : shown->findChildren<QTabWidget*>())
    for (int page = 1; page < pages->count(); ++page) {
      pages->setCurrentIndex(page);
      pages->tabBar()->setFocus(Qt::OtherFocusReason);
      missed += Unreached(shown);
    }
  shown->hide();
  QVERIFY2(missed.isEmpty(), qPrintable(missed.join('\n')));
}

// The check itself: a button Tab passes by is named.
void DialogKeyboardTest::aControlTabPassesByIsFound() {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* first = new QPushButton("First", &dialog);
  auto* skipped = new QPushButton("Skipped", &dialog);
  skipped->setObjectName("Skipped");
  skipped->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(first);
  layout->addWidget(skipped);
  dialog.show();
  dialog.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  first->setFocus();
  QCOMPARE(Unreached(&dialog), QStringList{"Skipped(QPushButton) \"Skipped\""});
  skipped->setFocusPolicy(Qt::TabFocus);
  QCOMPARE(Unreached(&dialog), QStringList());
}

// On the options' lines page a rank is selected with Space on its button
// and placed with Space on a target cell reached with Tab; Enter on the home
// box sends it back.
void DialogKeyboardTest::aRankIsPlacedWithTheKeyboard() {
  WindowSession s(9);
  OptionsDialog* dialog = s.forms.optionsDialog;
  dialog->show();
  dialog->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(dialog));
  auto* pages = dialog->findChild<QTabWidget*>("PageControl1");
  QWidget* linesPage = nullptr;
  QList<QPushButton*> ranks;
  for (int page = 0; page < pages->count() && ranks.isEmpty(); ++page) {
    pages->setCurrentIndex(page);
    for (int k = 1; k <= 12; ++k)
      if (auto* b = dialog->findChild<QPushButton*>(QString("RankButton%1").arg(k)); b && b->isVisible()) ranks << b;
    linesPage = pages->currentWidget();
  }
  QVERIFY(!ranks.isEmpty());
  // A rank sent home with the keyboard, then placed on a free target.
  QPushButton* rank = ranks.front();
  const QPoint start = rank->pos();
  auto* homeBox = dialog->findChild<QWidget*>("Bevel2");
  rank->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), rank);
  QTest::keyClick(rank, Qt::Key_Return);
  homeBox->setFocus(Qt::TabFocusReason);
  QTest::keyClick(homeBox, Qt::Key_Return);
  QVERIFY(rank->pos() != start);
  QVERIFY(homeBox->geometry().contains(rank->geometry().center()));

  QWidget* free = nullptr;
  for (int i = 1; i <= 6 && !free; ++i)
    for (int t = 1; t <= 2 && !free; ++t)
      if (std::none_of(ranks.begin(), ranks.end(),
                       [&](QPushButton* b) { return b->pos() == OptionsDialog::TargetCellAt(i, t); }))
        free = dialog->findChild<QWidget*>(QString("TargetCell%1_%2").arg(i).arg(t));
  QVERIFY(free && linesPage->isAncestorOf(free));
  rank->setFocus(Qt::TabFocusReason);
  QTest::keyClick(rank, Qt::Key_Space);
  for (int i = 0; i < 100 && QApplication::focusWidget() != free; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), free);
  QTest::keyClick(free, Qt::Key_Space);
  QCOMPARE(rank->pos(), free->pos());
  dialog->reject();
}

QTEST_MAIN(DialogKeyboardTest)
#include "dialog_keyboard_test.moc"
