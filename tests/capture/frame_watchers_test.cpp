// Watching the line beside the frame log: the frame log's observer and other
// watchers are each told every frame, and a line nobody watches tells nobody.

#include <gtest/gtest.h>

#include <vector>

#include "link/frame_observer.h"

namespace {

std::vector<int> told;

void Observer(const FrameEvent& event) {
  told.push_back(static_cast<int>(event.time));
}

void Watcher(void* context, const FrameEvent& event) {
  told.push_back(*static_cast<int*>(context) * 100 + static_cast<int>(event.time));
}

void Tell(int time) {
  FrameEvent event;
  event.time = time;
  if (frameObserver != nullptr) frameObserver(event);
}

TEST(FrameWatchers, EachIsToldEveryFrameAndNobodyOnceAllHaveGone) {
  told.clear();
  int one = 1;
  int two = 2;
  SetFrameObserver(Observer);
  EXPECT_EQ(frameObserver, Observer);  // alone, it is called directly
  ASSERT_TRUE(AddFrameWatcher(Watcher, &one));
  ASSERT_TRUE(AddFrameWatcher(Watcher, &two));
  Tell(7);
  EXPECT_EQ(told, (std::vector<int>{7, 107, 207}));

  // The frame log closes; the watchers go on.
  SetFrameObserver(nullptr);
  told.clear();
  Tell(8);
  EXPECT_EQ(told, (std::vector<int>{108, 208}));

  RemoveFrameWatcher(Watcher, &one);
  told.clear();
  Tell(9);
  EXPECT_EQ(told, (std::vector<int>{209}));
  RemoveFrameWatcher(Watcher, &two);
  EXPECT_EQ(frameObserver, nullptr);
}

TEST(FrameWatchers, NoMoreThanTheirRoomAndNoneWithoutAFunction) {
  std::vector<int> contexts(kMaxFrameWatchers + 1);
  for (int i = 0; i < kMaxFrameWatchers; ++i) {
    EXPECT_TRUE(AddFrameWatcher(Watcher, &contexts[static_cast<std::size_t>(i)]));
  }
  EXPECT_FALSE(AddFrameWatcher(Watcher, &contexts.back()));
  for (int i = 0; i < kMaxFrameWatchers; ++i) {
    RemoveFrameWatcher(Watcher, &contexts[static_cast<std::size_t>(i)]);
  }
  EXPECT_FALSE(AddFrameWatcher(nullptr, nullptr));
  EXPECT_EQ(frameObserver, nullptr);
}

}  // namespace
