// The Options dialog: ranks in use, valencies to lines, result output options.
#pragma once

#include <QDialog>

namespace qz {
struct Engine;
}

class TForm6 : public QDialog {
  Q_OBJECT

 public:
  TForm6(qz::Engine& engine, QWidget* parent = nullptr);

 signals:
  // "Clear at RN > 5000": the caption of the main window's CheckBox4.
  void clearCaptionChanged(const QString& caption);

 private:
  qz::Engine& e_;
};
