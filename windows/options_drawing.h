// SPDX-License-Identifier: GPL-3.0-or-later
// The two drawings of the Options dialog: the tick grid of ranks and suits in
// use, and the picture of the six lines beside the rank targets. Both draw
// the dialog's working copy.
#pragma once

#include <QWidget>

#include "options.h"

class TickGridBox : public QWidget {
 public:
  TickGridBox(const qz::OptionsWork& work, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const qz::OptionsWork& work_;
};

class AssignmentImage : public QWidget {
 public:
  AssignmentImage(const qz::OptionsWork& work, QWidget* parent);
  // Lines are drawn in the active colours for a complete assignment.
  void SetComplete(bool complete) { complete_ = complete; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const qz::OptionsWork& work_;
  bool complete_ = false;
};
