// The filter settings dialog; the pattern editor in its middle box.
#pragma once

#include <QDialog>

namespace qz {
struct Engine;
}
class TForm3;

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  TForm2(qz::Engine& engine, TForm3* hexTable, QWidget* parent = nullptr);

  void RebuildPatternEditor();
  void ResetHexagramLabels();
  void HideCardLabels();

 signals:
  // The main window's filter summary must be rebuilt (creation, activation, close).
  void summaryChanged();

 private:
  qz::Engine& e_;
  TForm3* hexTable_;
};
