#include "ui/repaint_pacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <unordered_set>

#include "ui/frame_values.h"

namespace {

constexpr double kFallbackHz = 60.0;

std::unordered_set<const QWidget*>& PacedWindows() {
  static std::unordered_set<const QWidget*> windows;
  return windows;
}

// Holds back the window's update requests that come sooner than a frame after
// the last repaint. Qt keeps the dirty regions until the next request is
// handled, so the request sent at the frame paints everything changed since.
class RepaintPacer : public QObject {
 public:
  explicit RepaintPacer(QWidget* window) : QObject(window), window_(window) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      QEvent request(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(window_, &request);
    });
    window->installEventFilter(this);
    PacedWindows().insert(window);
  }
  ~RepaintPacer() override { PacedWindows().erase(window_); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::UpdateRequest) return false;
    const qint64 frameMs = FrameMs();
    if (!lastRepaint_.isValid() || lastRepaint_.elapsed() >= frameMs) {
      timer_.stop();
      lastRepaint_.start();
      // What the indicators were last given is laid out now, and painted with the rest.
      ApplyDeferredValues();
      return false;
    }
    if (!timer_.isActive()) {
      timer_.start(static_cast<int>(frameMs - lastRepaint_.elapsed()));
    }
    return true;
  }

 private:
  qint64 FrameMs() const {
    const QScreen* screen = window_->screen();
    const double hz =
        screen != nullptr && screen->refreshRate() > 1.0 ? screen->refreshRate() : kFallbackHz;
    return static_cast<qint64>(1000.0 / hz);
  }

  QWidget* window_;
  QTimer timer_;
  QElapsedTimer lastRepaint_;
};

}  // namespace

bool RepaintsPaced(const QWidget* window) {
  return PacedWindows().contains(window);
}

void PaceRepaints(QWidget* window) {
  if (window == nullptr || !window->isWindow()) return;
  new RepaintPacer(window);  // owned by the window
}
