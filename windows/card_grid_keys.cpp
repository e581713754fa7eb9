#include "card_grid_keys.h"

#include <QPushButton>

#include "qt_text.h"

CardGridKeys::CardGridKeys(const qz::CardGrid& grid, QWidget* parent) : QObject(parent), grid_(grid) {
  QFont font = parent->font();
  font.setPixelSize(11);
  for (int i = 0; i < qz::kGridKeys; ++i) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString("CardKey%1").arg(i));
    button->setFocusPolicy(Qt::NoFocus);  // the task field keeps the focus and its selection
    button->setFont(font);
    button->hide();
    connect(button, &QPushButton::clicked, this, [this, i] { emit keyClicked(i); });
    keys_[size_t(i)] = button;
  }
  Sync();
}

void CardGridKeys::Sync() {
  for (int i = 0; i < qz::kGridKeys; ++i) {
    QPushButton* button = keys_[size_t(i)];
    if (!button) continue;
    const qz::GridKey& key = grid_.keys[size_t(i)];
    if (!grid_.created || !key.shown) {
      button->hide();
      continue;
    }
    const QString caption = ToQ(key.caption);
    if (button->text() != caption) button->setText(caption);
    button->setGeometry(key.left, key.top, key.width, key.height);
    if (button->font().bold() != key.bold) {
      QFont font = button->font();
      font.setBold(key.bold);
      button->setFont(font);
    }
    button->setEnabled(key.enabled && !frozen_);
    button->show();
    button->raise();
  }
}

void CardGridKeys::SetFrozen(bool frozen) {
  frozen_ = frozen;
  Sync();
}

void CardGridKeys::Free() {
  for (QPushButton*& button : keys_) {
    delete button;
    button = nullptr;
  }
}
