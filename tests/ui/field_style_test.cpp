// Framed text fields draw their frame and background from a cached copy: the
// same pixels as drawn directly, for each look the field takes.

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPalette>

#include "ui/field_style.h"

namespace {

QImage Picture(QLineEdit& field) {
  return field.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(FieldStyle, TheCachedPanelIsTheDirectlyDrawnOne) {
  QLineEdit plain;
  QLineEdit cached;
  DrawFieldPanelFromCache(&cached);
  for (QLineEdit* field : {&plain, &cached}) {
    field->resize(808, 24);
    field->setReadOnly(true);
    field->setText("Transmission successful  ---> Line Ok!");
  }
  EXPECT_EQ(Picture(cached), Picture(plain)) << "first paint";
  EXPECT_EQ(Picture(cached), Picture(plain)) << "from the cache";

  // Another size, the dimmed look and another base colour each have their own copy.
  for (QLineEdit* field : {&plain, &cached}) {
    field->resize(120, 30);
    field->setEnabled(false);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 225));
    field->setPalette(pal);
  }
  EXPECT_EQ(Picture(cached), Picture(plain)) << "dimmed, yellow";
  for (QLineEdit* field : {&plain, &cached}) field->setEnabled(true);
  EXPECT_EQ(Picture(cached), Picture(plain)) << "enabled, yellow";
}

}  // namespace
