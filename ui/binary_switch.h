#pragma once
// The binary switch: a two-position switch showing the texts of both positions
// (for instance SET0 / SET1) with the active one lit.

#include <QCheckBox>

class BinarySwitch : public QCheckBox {
  Q_OBJECT
  Q_PROPERTY(QString onText READ onText WRITE setOnText)
  Q_PROPERTY(QString offText READ offText WRITE setOffText)

public:
  explicit BinarySwitch(QWidget* parent = nullptr);

  QString onText() const { return onText_; }
  QString offText() const { return offText_; }
  void setOnText(const QString& text);
  void setOffText(const QString& text);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

private:
  QString onText_ = QStringLiteral("ON");
  QString offText_ = QStringLiteral("OFF");
};
