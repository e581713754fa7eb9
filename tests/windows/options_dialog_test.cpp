// SPDX-License-Identifier: GPL-3.0-or-later
// The Options dialog, driven offscreen: ranks in use, dragging ranks onto the
// lines, "Reset to default", the output options and what closing leaves.
#include "options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "captions.h"
#include "card_grid.h"
#include "engine.h"
#include "language.h"
#include "notation.h"
#include "options.h"
#include "qt_text.h"

namespace {

// Valency numbers in "3456789XJQKA".
constexpr int k3 = 1, k5 = 3, k6 = 4, k9 = 7, kQ = 10, kA = 12;

void SaveShot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("QZ_SCREENSHOT_DIR");
  if (!dir.isEmpty()) QVERIFY(w->grab().save(QString(dir) + "/" + name));
}

}  // namespace

class OptionsDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<qz::Engine> e;
  std::unique_ptr<OptionsDialog> form;
  QStringList messages;

  template <class W>
  W* Find(const QString& name) {
    W* w = form->findChild<W*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
  }
  QCheckBox* RankBox(int k) { return Find<QCheckBox>(QString("RankCheckBox%1").arg(k)); }
  QPushButton* RankButton(int k) { return Find<QPushButton>(QString("RankButton%1").arg(k)); }
  QString Unassigned() { return Find<QLabel>("Label4")->text(); }
  int32_t Target(int line, int t) const { return e->settings.lineAssignment[size_t(line - 1)][size_t(t - 1)]; }
  void Open() {
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
  }
  // Press on rank k, move the picked point to `to` (page coordinates), release.
  void Drag(int k, QPoint to) {
    QPushButton* button = RankButton(k);
    const QPoint pick(11, 10);
    QTest::mousePress(button, Qt::LeftButton, {}, pick);
    auto* drag = Find<QPushButton>("DragButton");
    QVERIFY(drag->isVisible());
    QVERIFY(!button->isVisible());
    QTest::mouseMove(drag, pick + (to - pick) - drag->pos());
    QTest::mouseRelease(drag, Qt::LeftButton, {}, pick);
    QVERIFY(!drag->isVisible());
  }
  static QPoint Centre(QPoint cell) { return cell + QPoint(11, 10); }
  // A press on a rank and the release, which the drag button receives.
  void Click(int k) {
    QTest::mousePress(RankButton(k), Qt::LeftButton, {}, QPoint(11, 10));
    QTest::mouseRelease(Find<QPushButton>("DragButton"), Qt::LeftButton, {}, QPoint(11, 10));
  }

 private slots:
  void init() {
    e = std::make_unique<qz::Engine>();
    qz::UseNotation(e->settings, e->deck, qz::Notation::kEn);
    qz::UseDefaultDeck(e->settings, e->deck);
    e->BuildCardGrid(true);
    form = std::make_unique<OptionsDialog>(*e);
    messages.clear();
    form->SetMessageHook([this](QWidget*, const QString& text) { messages << text; });
  }
  void cleanup() {
    UseLanguage("en");
    form.reset();
  }

  // A caption never runs under the control beside it, in either language
  // (the Russian captions are longer).
  void captionsStandClearOfTheirBoxes_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QString("en");
    QTest::newRow("ru") << QString("ru");
  }
  void captionsStandClearOfTheirBoxes() {
    QFETCH(QString, language);
    UseLanguage(language);
    Open();
    const QList<QLabel*> labels = form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QVERIFY(labels.size() >= 3);
    for (const QLabel* label : labels) {
      if (!label->isVisible() || label->text().isEmpty()) continue;
      const QRect text(label->pos(), QSize(label->fontMetrics().horizontalAdvance(label->text()), label->height()));
      for (const QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != label && other->isVisible() && !qobject_cast<const QLabel*>(other))
          QVERIFY2(!other->geometry().intersects(text), qPrintable(label->text() + " under " + other->objectName()));
    }
  }

  // Both page titles whole within the pages' width (the bar has no scroll
  // buttons), in every language.
  void pageTitlesAreWhole_data() { captionsStandClearOfTheirBoxes_data(); }
  void pageTitlesAreWhole() {
    QFETCH(QString, language);
    UseLanguage(language);
    Open();
    const auto* pages = Find<QTabWidget>("PageControl1");
    const QTabBar* bar = pages->tabBar();
    for (int k = 0; k < bar->count(); ++k)
      QVERIFY2(
          bar->tabRect(k).right() < pages->width(),
          qPrintable(bar->tabText(k) + QString(" ends at %1 of %2").arg(bar->tabRect(k).right()).arg(pages->width())));
    QVERIFY2(bar->sizeHint().width() <= pages->width(), qPrintable(QString::number(bar->sizeHint().width())));
  }

  void defaultLook() {
    // Creation changes no setting: the main window's summary and the first
    // results are made before the dialog is ever opened.
    const qz::Settings settings = e->settings;
    const OptionsDialog another(*e);
    QCOMPARE(e->settings, settings);
    QCOMPARE(e->deck.lineAssignmentValid, uint8_t(1));
    QCOMPARE(e->settings.rankLetters, qz::Text("6789XJQKA"));
    Open();
    QCOMPARE(form->size(), QSize(305, 386));
    QCOMPARE(form->windowTitle(), QString("Options"));
    QVERIFY(!Find<QComboBox>("ComboBox1")->isEnabled());
    QCOMPARE(Find<QComboBox>("ComboBox1")->currentText(), QString("En"));
    QCOMPARE(Find<QTabWidget>("PageControl1")->tabText(0), QString("2. Sympathies \\ Valencies"));
    QCOMPARE(Find<QCheckBox>("CheckBox1")->text(), QString("mark transits by \"<\", \">\""));
    QCOMPARE(Find<QRadioButton>("RadioButton1")->text(), QString("\"!\""));
    QCOMPARE(Find<QRadioButton>("RadioButton2")->text(), QString("\"[\", \"]\""));
    QVERIFY(!Find<QRadioButton>("RadioButton1")->isEnabled());
    QCOMPARE(Find<QComboBox>("ComboBox3")->currentText(), QString("5000"));
    QCOMPARE(Find<QComboBox>("ComboBox3")->count(), 10);
    QCOMPARE(Unassigned(), QString("Unassigned: 0"));
    for (int k = 1; k <= 12; ++k) {
      QCOMPARE(RankBox(k)->isChecked(), k >= 4);
      QCOMPARE(RankButton(k)->isVisible(), k >= 4);
      QCOMPARE(RankButton(k)->text(), ToQ(qz::Text(1, qz::kEnValencyScale[k - 1])));
    }
    // The default assignment: 9 on line 1, A on line 6; 3 at the bottom right of home.
    QCOMPARE(RankButton(k9)->pos(), OptionsDialog::TargetCellAt(1, 1));
    QCOMPARE(RankButton(kA)->pos(), OptionsDialog::TargetCellAt(6, 1));
    QCOMPARE(RankButton(k3)->pos(), QPoint(54, 95));
    QCOMPARE(OptionsDialog::HomeCell(kA), QPoint(10, 35));
    QVERIFY(form->assignmentComplete());
  }

  void openAndCloseChangesNothing() {
    e->run.variantsReady = true;
    const qz::Settings before = e->settings;
    const qz::OptionsSnapshot snapshot = e->TakeOptionsSnapshot();
    Open();
    Find<QPushButton>("Button1")->click();
    QVERIFY(!form->isVisible());
    QCOMPARE(e->settings, before);
    QCOMPARE(e->deck.deckSize, 36);
    QCOMPARE(e->deck.lineAssignmentValid, uint8_t(1));
    QVERIFY(!e->run.variantsReady);
    QVERIFY(!e->ApplyOptionsChange(snapshot));
  }

  // Enter on first opening is Ok, never "Reset to default": a deck of ten
  // ranks stays so.
  void enterIsOk() {
    Open();
    RankBox(k5)->click();
    form->accept();
    QCOMPARE(e->deck.deckSize, 40);
    const qz::Settings before = e->settings;
    Open();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && focus != Find<QPushButton>("Button2"));
    QTest::keyClick(focus, Qt::Key_Return);
    QVERIFY(!form->isVisible());
    QCOMPARE(e->settings, before);
    QCOMPARE(e->deck.deckSize, 40);
  }

  // Cancel, Esc and the close box drop what was done in the dialog; only Ok
  // writes it back.
  void cancelKeepsTheSettings() {
    for (const char* way : {"Cancel", "Esc", "close"}) {
      QSignalSpy caption(form.get(), &OptionsDialog::clearThresholdChanged);
      const qz::Settings settings = e->settings;
      const qz::DeckInfo deck = e->deck;
      Open();
      RankBox(k5)->click();
      RankBox(kQ)->click();
      Drag(k9, Centre(OptionsDialog::TargetCellAt(5, 2)));
      Find<QCheckBox>("CheckBox1")->click();
      Find<QComboBox>("ComboBox3")->setEditText("700");
      Find<QPushButton>("Button2")->click();
      if (QString(way) == "Cancel") {
        auto* cancel = form->findChild<QPushButton*>("Button3");
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QString("Cancel"));
        cancel->click();
      } else if (QString(way) == "Esc") {
        QTest::keyClick(form.get(), Qt::Key_Escape);
      } else {
        form->close();
      }
      QVERIFY(!form->isVisible());
      QCOMPARE(e->settings, settings);
      QCOMPARE(e->deck.deckSize, deck.deckSize);
      QCOMPARE(e->deck.deckText, deck.deckText);
      QCOMPARE(e->deck.lineAssignmentValid, deck.lineAssignmentValid);
      QCOMPARE(ClearCaptionText(caption.last().at(0).toInt()), QString("Clear at RN > 5000"));
    }
    // Ok keeps them.
    Open();
    RankBox(k5)->click();
    Find<QPushButton>("Button1")->click();
    QCOMPARE(e->deck.deckSize, 40);
  }

  void uncheckingARankEmptiesItsTarget() {
    Open();
    RankBox(kQ)->click();
    QVERIFY(!RankButton(kQ)->isVisible());
    QCOMPARE(RankButton(kQ)->pos(), OptionsDialog::HomeCell(kQ));
    QCOMPARE(Target(4, 1), 0);
    QCOMPARE(Unassigned(), QString("Unassigned: 0"));
    QVERIFY(!form->assignmentComplete());  // line 4 has no first target
    QCOMPARE(e->deck.lineAssignmentValid, uint8_t(0));
    QCOMPARE(qz::RanksInUse(form->work(), e->deck.valencyScale), qz::Text("6789XJKA"));
  }

  void lastRankCannotBeRemoved() {
    Open();
    for (int k = 4; k <= 11; ++k) RankBox(k)->click();
    QVERIFY(RankBox(kA)->isChecked());
    QVERIFY(!RankBox(kA)->isEnabled());
    RankBox(k5)->click();
    QVERIFY(RankBox(kA)->isEnabled());
    form->accept();
    QCOMPARE(e->settings.rankLetters, qz::Text("5A"));
    QCOMPARE(e->deck.deckSize, 8);
  }

  // Ranks 3, 4 and 5 added: three ranks wait at home; after closing, the main
  // window's handler rebuilds the deck, empties the task, clears the filter.
  void threeMoreRanks() {
    e->SetTaskText("6s ** ");
    e->settings.smPattern[0][0] = 1;
    const qz::OptionsSnapshot snapshot = e->TakeOptionsSnapshot();
    Open();
    for (int k = 1; k <= 3; ++k) RankBox(k)->click();
    QCOMPARE(Unassigned(), QString("Unassigned: 3"));
    QCOMPARE(e->deck.lineAssignmentValid, uint8_t(0));
    form->accept();
    QCOMPARE(e->deck.rankCount, 12);
    QCOMPARE(e->deck.deckSize, 48);
    QVERIFY(e->ApplyOptionsChange(snapshot));
    QVERIFY(e->task.empty());
    QCOMPARE(e->settings.smPattern[0][0], uint8_t(0));
    QCOMPARE(e->settings.smFilterOn, uint8_t(0));
    QCOMPARE(e->deck.lineAssignmentValid, uint8_t(0));
  }

  void dropNineOntoTheSix() {
    Open();
    Drag(k9, Centre(OptionsDialog::TargetCellAt(2, 1)));
    QCOMPARE(RankButton(k9)->pos(), OptionsDialog::TargetCellAt(2, 1));
    QCOMPARE(RankButton(k6)->pos(), OptionsDialog::HomeCell(k6));
    QCOMPARE(Target(2, 1), k9);
    QCOMPARE(Target(1, 1), 0);
    QCOMPARE(Unassigned(), QString("Unassigned: 1"));
    QVERIFY(!form->assignmentComplete());
    // Dropped near a target's edge but inside it, the rank still lands.
    Drag(k6, OptionsDialog::TargetCellAt(1, 1) + QPoint(2, 18));
    QCOMPARE(Target(1, 1), k6);
    QCOMPARE(Unassigned(), QString("Unassigned: 0"));
    QVERIFY(form->assignmentComplete());
    // Outside every target the rank goes home.
    Drag(kA, QPoint(180, 140));
    QCOMPARE(RankButton(kA)->pos(), OptionsDialog::HomeCell(kA));
    QCOMPARE(Target(6, 1), 0);
  }

  // The pointer leaving the drag button cancels: the rank goes home, and the
  // timer brings the assignment up to date.
  void cancelWhenThePointerLeaves() {
    Open();
    QPushButton* queen = RankButton(kQ);
    QTest::mousePress(queen, Qt::LeftButton, {}, QPoint(5, 5));
    auto* drag = Find<QPushButton>("DragButton");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(drag, &leave);
    QVERIFY(!drag->isVisible());
    QVERIFY(queen->isVisible());
    QCOMPARE(queen->pos(), OptionsDialog::HomeCell(kQ));
    QTRY_COMPARE(Target(4, 1), 0);
    QTRY_COMPARE(Unassigned(), QString("Unassigned: 1"));
    QTest::mouseRelease(drag, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(queen->pos(), OptionsDialog::HomeCell(kQ));
    // Dragging off the page is leaving the button too.
    QTest::mousePress(RankButton(kA), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(drag, QPoint(5, -200));
    QVERIFY(!drag->isVisible());
    QTRY_COMPARE(Target(6, 1), 0);
    QTest::mouseRelease(drag, Qt::LeftButton, {}, QPoint(5, -200));
  }

  // Without dragging: a click on a rank, then a click on a target.
  void clickRankThenTarget() {
    Open();
    Click(k9);
    QCOMPARE(Target(1, 1), k9);  // a click alone moves nothing
    QVERIFY(RankButton(k9)->font().bold());
    QTest::mouseClick(Find<QWidget>("TargetCell3_2"), Qt::LeftButton);
    QCOMPARE(Target(3, 2), k9);
    QCOMPARE(Target(1, 1), 0);
    QVERIFY(!RankButton(k9)->font().bold());
    // A target clicked with no rank chosen does nothing; the box of home
    // cells takes a chosen rank home.
    QTest::mouseClick(Find<QWidget>("TargetCell1_1"), Qt::LeftButton);
    QCOMPARE(Target(1, 1), 0);
    Click(kQ);
    QTest::mouseClick(Find<QWidget>("Bevel2"), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(RankButton(kQ)->pos(), OptionsDialog::HomeCell(kQ));
    QCOMPARE(Target(4, 1), 0);
    QCOMPARE(Unassigned(), QString("Unassigned: 1"));
  }

  void resetToDefault() {
    e->settings.markTransits = 1;
    Open();
    RankBox(k3)->click();
    RankBox(kQ)->click();
    Drag(k9, Centre(OptionsDialog::TargetCellAt(5, 2)));
    Drag(k3, Centre(OptionsDialog::TargetCellAt(6, 2)));
    Find<QPushButton>("Button2")->click();
    QCOMPARE(Unassigned(), QString("Unassigned: 0"));
    QCOMPARE(e->settings.rankLetters, qz::Text("6789XJQKA"));
    QCOMPARE(e->deck.deckSize, 36);
    QVERIFY(qz::SameLineAssignment(e->settings.lineAssignment, qz::DefaultLineAssignment()));
    QVERIFY(!RankButton(k3)->isVisible());
    QCOMPARE(RankButton(k9)->pos(), OptionsDialog::TargetCellAt(1, 1));
    QVERIFY(form->assignmentComplete());
    QCOMPARE(e->settings.markTransits, 1);
    form->accept();
    QVERIFY(qz::SameLineAssignment(e->settings.lineAssignment, qz::DefaultLineAssignment()));
  }

  void outputOptions() {
    Open();
    Find<QCheckBox>("CheckBox1")->click();
    QCOMPARE(e->settings.markTransits, 1);
    Find<QCheckBox>("CheckBox4")->click();
    QCOMPARE(e->settings.deleteSpaces, 1);
    auto* marks = Find<QCheckBox>("CheckBox2");
    auto* bang = Find<QRadioButton>("RadioButton1");
    auto* brackets = Find<QRadioButton>("RadioButton2");
    marks->click();
    QVERIFY(bang->isEnabled() && brackets->isEnabled());
    QCOMPARE(e->settings.markStatic, 0);
    brackets->click();
    QCOMPARE(e->settings.markStatic, 2);
    bang->click();
    QCOMPARE(e->settings.markStatic, 1);
    marks->click();
    QCOMPARE(e->settings.markStatic, 0);
    QVERIFY(!bang->isEnabled() && !bang->isChecked() && !brackets->isChecked());
    // Reopening shows what the settings hold.
    e->settings.markStatic = 2;
    form->hide();
    Open();
    QVERIFY(marks->isChecked() && brackets->isChecked() && brackets->isEnabled());
  }

  void thresholdText() {
    QSignalSpy caption(form.get(), &OptionsDialog::clearThresholdChanged);
    Open();
    auto* combo = Find<QComboBox>("ComboBox3");
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "7");
    QCOMPARE(e->settings.clearThreshold, 7);
    QCOMPARE(ClearCaptionText(caption.last().at(0).toInt()), QString("Clear at RN > 7"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_X);
    QCOMPARE(messages, QStringList{"'7x' is not a valid integer value"});
    QCOMPARE(e->settings.clearThreshold, 7);
    QCOMPARE(ClearCaptionText(caption.last().at(0).toInt()), QString("Clear at RN > 7"));
    combo->lineEdit()->clear();
    QCOMPARE(messages.last(), QString("'' is not a valid integer value"));
    combo->setCurrentIndex(combo->findText("3000"));
    QCOMPARE(e->settings.clearThreshold, 3000);
    QCOMPARE(ClearCaptionText(caption.last().at(0).toInt()), QString("Clear at RN > 3000"));
  }

  // The tick grid marks the ranks in use in every suit row; the picture of
  // the lines is drawn in the active colours only for a complete assignment.
  void drawings() {
    Find<QTabWidget>("PageControl1")->setCurrentIndex(0);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    RankBox(k3)->click();
    RankBox(k6)->click();
    const QImage grid = Find<QWidget>("PaintBox1")->grab().toImage();
    auto tick = [&](int k, int s) { return grid.pixelColor(20 * k + 27, 20 * s + 35) == QColor(Qt::black); };
    for (int s = 1; s <= 4; ++s) {
      QVERIFY(tick(k3, s));
      QVERIFY(!tick(k6, s));
      QVERIFY(tick(kA, s));
      QVERIFY(!tick(2, s));
    }
    SaveShot(form.get(), "options-ranks.png");
    Find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    auto* image = Find<QWidget>("Image1");
    QVERIFY(!form->assignmentComplete());
    QVERIFY(image->grab().toImage().pixelColor(43, 89) != QColor(Qt::black));  // line 1 pale
    Drag(k3, Centre(OptionsDialog::TargetCellAt(2, 1)));
    QVERIFY(form->assignmentComplete());
    const QImage lines = image->grab().toImage();
    QCOMPARE(lines.pixelColor(43, 89), QColor(Qt::black));   // line 1 bar
    QCOMPARE(lines.pixelColor(78, 89), QColor(Qt::black));   // line 1 circle
    QVERIFY(lines.pixelColor(78, 65) != QColor(Qt::black));  // line 3: no circle
    SaveShot(form.get(), "options-lines.png");
  }
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
