// SPDX-License-Identifier: GPL-3.0-or-later
// The result view: opened from the View menu, drawing the result selected in
// either list, stepping through its fold, exporting its drawing, and the
// window state kept between sessions.
#include "result_view.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>
#include <cmath>

#include "card_grid.h"
#include "qt_text.h"
#include "result_list_model.h"
#include "result_painter.h"
#include "result_picture.h"
#include "window_session.h"

class ResultViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void viewMenuTogglesTheHiddenDock();
  void selectedLineIsDrawnAsItsText();
  void foldStepsFollowSliderButtonsKeysAndClicks();
  void redrawsOnlyWhenTheSelectionMoves();
  void exportsPngSvgAndClipboard();
  void svgKeepsEachLabelWhole();
  void aLongChainIsDrawnWhole();
  void windowStateIsKeptBetweenSessions();
};

namespace {

struct Session : WindowSession {
  Session() : WindowSession(20240611) {}
  ResultView* view() { return find<ResultView>("ResultView"); }
  QAction* toggle() { return find<QAction>("ResultView1"); }
  void press(const char* utf8Caption) {
    const int index = qz::FindKeyByCaption(e().grid, FromQ(QString::fromUtf8(utf8Caption)));
    if (index < 0) qFatal("no key %s", utf8Caption);
    QTest::mouseClick(button(qPrintable(QString("CardKey%1").arg(index))), Qt::LeftButton);
  }
  void runFor(int64_t results) {
    QTest::mouseClick(button("BtRun"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(e().run.RN >= results, 20000);
    QVERIFY(stop());
    window().FlushDisplay();
  }
  // Makes `row` of `list` current, as a click on it does.
  void select(QListView* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QCOMPARE(list->currentIndex().row(), row);
  }
  QString text(QListView* list, int row) { return list->model()->index(row, 0).data().toString(); }
};

bool IsHead(const QString& line) { return !line.startsWith(' ') && line.endsWith('.'); }

}  // namespace

// The settings of this process alone: other runs of the test on the same
// account would otherwise clear them meanwhile.
void ResultViewTest::initTestCase() {
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setApplicationName(QString("result_view_test-%1").arg(QCoreApplication::applicationPid()));
}

void ResultViewTest::viewMenuTogglesTheHiddenDock() {
  Session s;
  QVERIFY(!s.view()->isVisible());
  QVERIFY(s.window().ViewMenu()->actions().contains(s.toggle()));
  QVERIFY(s.toggle()->text().contains('&'));
  QVERIFY(!s.toggle()->toolTip().isEmpty());
  s.toggle()->trigger();
  QTRY_VERIFY(s.view()->isVisible());
  QVERIFY(s.toggle()->isChecked());
  QCOMPARE(s.view()->findChild<QLabel*>("headLabel")->text(), QString("No result selected"));
  QVERIFY(!s.view()->findChild<QPushButton*>("savePngButton")->isEnabled());
  s.toggle()->trigger();
  QTRY_VERIFY(!s.view()->isVisible());
}

// For a line of each list, anywhere in its result: the labels and the painted
// model agree with the lines the list shows — the head, the cards of the
// chain line, the hexagram numbers of the H line.
void ResultViewTest::selectedLineIsDrawnAsItsText() {
  Session s;
  // Only some results pass: the same row of the two lists holds different results.
  s.e().settings.transitFilterOn = 1;
  s.e().settings.transitLimit = 9;
  s.press("**");
  QTest::mouseClick(s.button("BtRun"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(s.e().run.filteredCount >= 3, 20000);
  QVERIFY(s.stop());
  s.window().FlushDisplay();
  QVERIFY(s.e().filteredResults.size() < s.e().allResults.size());
  s.toggle()->trigger();
  QTRY_VERIFY(s.view()->isVisible());
  for (const char* name : {"ListBox1", "ListBox2"}) {
    auto* list = s.find<QListView>(name);
    for (int pick = 0; pick < 4; ++pick) {
      // The second result of the list, from its head line on.
      int head = 1;
      while (!IsHead(s.text(list, head))) ++head;
      const int row = head + pick;
      s.select(list, row);
      const qz::ResultPicture& p = s.view()->Picture();
      QVERIFY2(s.view()->HasPicture(), name);
      QCOMPARE(ToQ(p.headLine), s.text(list, head));
      QVERIFY(s.view()->findChild<QLabel*>("headLabel")->text().startsWith("Result " + s.text(list, head)));

      QString cards;
      for (const qz::PictureCard& c : p.cards)
        cards += ToQ(std::string_view(&c.rank, 1)) + ToQ(std::string_view(&c.suit, 1));
      QString chainLine = s.text(list, head + 1);
      chainLine.remove(QRegularExpression("[ <>\\[\\]!]"));
      QCOMPARE(cards, chainLine);
      const QString hexLine = s.text(list, head + 2);
      for (const qz::PictureHexagram& h : p.first.rows)
        QVERIFY2(hexLine.contains(QString("H(%1)=#%2 ").arg(ToQ(std::string_view(&h.suit, 1))).arg(h.number)),
                 qPrintable(hexLine));
      QCOMPARE(int(p.steps.size()), int(p.cards.size()) - 2);
      QCOMPARE(s.view()->findChild<QSlider*>("foldSlider")->maximum(), int(p.steps.size()));
      QCOMPARE(s.view()->findChild<QLabel*>("stepLabel")->text(), ResultStepText(p, 0));
    }
  }
}

void ResultViewTest::foldStepsFollowSliderButtonsKeysAndClicks() {
  Session s;
  s.press("**");
  s.runFor(1);
  s.toggle()->trigger();
  QTRY_VERIFY(s.view()->isVisible());
  s.select(s.find<QListView>("ListBox1"), 1);
  ResultView* v = s.view();
  auto* slider = v->findChild<QSlider*>("foldSlider");
  auto* label = v->findChild<QLabel*>("stepLabel");
  const int steps = int(v->Picture().steps.size());
  QVERIFY(steps > 2);

  QTest::mouseClick(v->findChild<QToolButton*>("nextStepButton"), Qt::LeftButton);
  QTest::mouseClick(v->findChild<QToolButton*>("nextStepButton"), Qt::LeftButton);
  QCOMPARE(v->Step(), 2);
  QCOMPARE(label->text(), ResultStepText(v->Picture(), 2));
  QTest::mouseClick(v->findChild<QToolButton*>("previousStepButton"), Qt::LeftButton);
  QCOMPARE(v->Step(), 1);
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_End);
  QCOMPARE(v->Step(), steps);
  QVERIFY(label->text().startsWith(QString("After step %1 of %1").arg(steps)));
  QVERIFY(!v->findChild<QToolButton*>("nextStepButton")->isEnabled());
  QTest::keyClick(slider, Qt::Key_Left);
  QCOMPARE(v->Step(), steps - 1);
  QTest::mouseClick(v->findChild<QToolButton*>("firstStepButton"), Qt::LeftButton);
  QCOMPARE(v->Step(), 0);

  // A click on the third row of the whole-fold diagram shows that step.
  auto* canvas = v->findChild<ResultCanvas*>("resultCanvas");
  const int pictureHeight = ResultPictureSize(v->Picture()).height();
  QPoint row3(40, 0);
  while (row3.y() < pictureHeight && TraceStepAt(v->Picture(), row3) != 3) row3.ry() += 1;
  QVERIFY(row3.y() < pictureHeight);
  // The row as shown, the drawing made smaller where the view is narrow.
  const QPoint shown = (QPointF(row3) * canvas->Scale()).toPoint() + QPoint(0, 1);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, shown);
  QCOMPARE(v->Step(), 3);
}

// A Run adds results under the selection: the drawing stays as it was. A
// selection made while the view is hidden is drawn when it is shown.
void ResultViewTest::redrawsOnlyWhenTheSelectionMoves() {
  Session s;
  s.press("**");
  s.runFor(2);
  auto* list = s.find<QListView>("ListBox1");
  s.select(list, 0);
  QCOMPARE(s.view()->Builds(), 0);  // hidden: nothing drawn
  s.toggle()->trigger();
  QTRY_VERIFY(s.view()->isVisible());
  QCOMPARE(s.view()->Builds(), 1);
  const qz::Text head = s.view()->Picture().headLine;

  const int64_t before = s.e().run.RN;
  s.runFor(before + 20);
  QCOMPARE(s.view()->Builds(), 1);
  QCOMPARE(s.view()->Picture().headLine, head);

  s.toggle()->trigger();
  QTRY_VERIFY(!s.view()->isVisible());
  s.select(list, 0);  // the newest result now
  QCOMPARE(s.view()->Builds(), 1);
  s.toggle()->trigger();
  QTRY_VERIFY(s.view()->isVisible());
  QCOMPARE(s.view()->Builds(), 2);
  QCOMPARE(ToQ(s.view()->Picture().headLine), QString::number(s.e().run.RN) + ".");
}

void ResultViewTest::exportsPngSvgAndClipboard() {
  Session s;
  s.press("**");
  s.runFor(1);
  s.toggle()->trigger();
  QTRY_VERIFY(s.view()->isVisible());
  s.select(s.find<QListView>("ListBox2"), 0);
  const QSize size = ResultPictureSize(s.view()->Picture());

  s.fileAnswer = [](QFileDialog& dialog) {
    return dialog.defaultSuffix() == "png" ? QString("r.png") : QString("r.svg");
  };
  QTest::mouseClick(s.view()->findChild<QPushButton*>("savePngButton"), Qt::LeftButton);
  QTest::mouseClick(s.view()->findChild<QPushButton*>("saveSvgButton"), Qt::LeftButton);
  QCOMPARE(s.fileDialogs, 2);
  QVERIFY(s.messages.isEmpty());
  const QImage png(s.dir.filePath("r.png"));
  QCOMPARE(png.size(), size * 2);
  // Drawn, not blank: cards, fold rows and hexagrams put ink on a good part of it.
  int64_t inked = 0;
  for (int y = 0; y < png.height(); y += 2)
    for (int x = 0; x < png.width(); x += 2) inked += png.pixel(x, y) != qRgb(255, 255, 255);
  QVERIFY2(inked * 4 * 20 > int64_t(png.width()) * png.height(), qPrintable(QString::number(inked)));
  QFile svg(s.dir.filePath("r.svg"));
  QVERIFY(svg.open(QIODevice::ReadOnly));
  const QByteArray svgText = svg.readAll();
  QVERIFY(svgText.contains("<svg"));
  QVERIFY(svgText.contains(QString("viewBox=\"0 0 %1 %2\"").arg(size.width()).arg(size.height()).toUtf8()));

  s.fileAnswer = [](QFileDialog&) { return QString("no-such-folder/r.png"); };
  QTest::mouseClick(s.view()->findChild<QPushButton*>("savePngButton"), Qt::LeftButton);
  QCOMPARE(s.messages.size(), 1);
  QVERIFY(s.messages[0].contains("no-such-folder/r.png"));

  QApplication::clipboard()->clear();
  QTest::mouseClick(s.view()->findChild<QPushButton*>("copyPictureButton"), Qt::LeftButton);
  QCOMPARE(QApplication::clipboard()->image().size(), size * 2);
}

// Every label of the drawing is one text element of the SVG, however its
// letters mix Latin and Cyrillic: the step line ("... 8б between Тч ..."),
// the hexagram captions ("H(п) #5").
void ResultViewTest::svgKeepsEachLabelWhole() {
  Session s;
  s.press("**");
  s.runFor(1);
  s.toggle()->trigger();
  QTRY_VERIFY(s.view()->isVisible());
  s.select(s.find<QListView>("ListBox1"), 0);
  QVERIFY(s.view()->HasPicture());
  s.view()->SetStep(1);
  const QString step = s.view()->findChild<QLabel*>("stepLabel")->text();
  QVERIFY2(step.contains(" between ") && step.contains(QRegularExpression("[\\x{0400}-\\x{04FF}]")), qPrintable(step));
  const QString path = s.dir.filePath("whole.svg");
  QVERIFY(s.view()->SaveSvg(path));

  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QStringList texts;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY2(texts.contains(step), qPrintable(texts.join(" | ")));
  QVERIFY(s.view()->Picture().linesComplete);
  const QStringList captions = texts.filter(QRegularExpression("^H\\(.\\) #\\d+$"));
  QCOMPARE(captions.size(), int(s.view()->Picture().first.rows.size()));
}

// The dock shown in one session is shown in the next; the program's own
// settings file is not where this is kept.
void ResultViewTest::windowStateIsKeptBetweenSessions() {
  QCoreApplication::setOrganizationName("qzc-result-view-test");
  QSettings().clear();
  {
    Session s;
    s.toggle()->trigger();
    QTRY_VERIFY(s.view()->isVisible());
    QVERIFY(s.window().close());
    QVERIFY(!QSettings().value("MainWindow/state").toByteArray().isEmpty());
    QFile config(s.dir.filePath("qzc.cfg"));
    QVERIFY(config.open(QIODevice::ReadOnly));
    QVERIFY(!config.readAll().contains("MainWindow"));
  }
  {
    Session s;
    QTRY_VERIFY(s.view()->isVisible());
    s.toggle()->trigger();
    QTRY_VERIFY(!s.view()->isVisible());
    QVERIFY(s.window().close());
  }
  {
    Session s;
    QTest::qWait(50);
    QVERIFY(!s.view()->isVisible());
  }
  QSettings().clear();
  QCoreApplication::setOrganizationName(QString());
}

QTEST_MAIN(ResultViewTest)

// A chain of 36 or 48 cards is drawn smaller where the view is narrower than
// its drawing, whole in the view's width; a wide view draws it at its size.
void ResultViewTest::aLongChainIsDrawnWhole() {
  for (const int cards : {36, 48}) {
    qz::ResultPicture picture;
    picture.cards.resize(size_t(cards));
    const QSize own = ResultPictureSize(picture);
    QVERIFY(own.width() > 900);
    ResultCanvas canvas;
    canvas.SetPicture(&picture, 0);
    QCOMPARE(canvas.size(), own);
    const struct {
      int room;
      bool smaller;
    } cases[] = {{720, true}, {900, true}, {own.width(), false}, {2000, false}, {0, false}};
    for (const auto& c : cases) {
      canvas.SetRoom(c.room);
      QCOMPARE(canvas.Scale() < 1, c.smaller);
      QVERIFY(canvas.Scale() >= ResultCanvas::kSmallestScale);
      if (c.smaller)
        QVERIFY2(canvas.width() <= c.room, qPrintable(QString("%1 in %2").arg(canvas.width()).arg(c.room)));
      if (!c.smaller) QCOMPARE(canvas.size(), own);
      // As high as the drawing at that scale.
      QVERIFY(std::abs(canvas.height() - own.height() * canvas.Scale()) <= 1);
    }
  }
  // In the view: a 36-card result in a view narrower than its drawing needs
  // no sideways scrolling.
  Session s;
  s.press("**");
  s.runFor(1);
  s.toggle()->trigger();
  QTRY_VERIFY(s.view()->isVisible());
  s.view()->resize(760, 600);
  s.select(s.find<QListView>("ListBox1"), 0);
  QCOMPARE(int(s.view()->Picture().cards.size()), 36);
  auto* scroll = s.view()->findChild<QScrollArea*>("canvasScroll");
  auto* canvas = s.view()->findChild<ResultCanvas*>("resultCanvas");
  QTRY_VERIFY(canvas->Scale() < 1);
  QTRY_VERIFY(canvas->width() <= scroll->viewport()->width());
  QVERIFY(!scroll->horizontalScrollBar()->isVisible());
}

#include "result_view_test.moc"
