#pragma once
// The LED indicator: a round lamp, lit in its on colour when its value is 1.

#include <QCheckBox>

class LedControl : public QCheckBox {
  Q_OBJECT
  Q_PROPERTY(int onColor READ onColor WRITE setOnColor)
  Q_PROPERTY(int offColor READ offColor WRITE setOffColor)

public:
  explicit LedControl(QWidget* parent = nullptr);

  int onColor() const { return onColor_; }
  int offColor() const { return offColor_; }
  void setOnColor(int rgb);
  void setOffColor(int rgb);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

private:
  int onColor_ = 0x00E000;
  int offColor_ = 0x305030;
};
