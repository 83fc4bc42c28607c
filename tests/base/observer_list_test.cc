#include "base/observer_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace base {
namespace {

struct Observer {
  int id = 0;
  int calls = 0;
  std::function<void(Observer*)> on_notify;
};

// Five observers; while being notified, the one at `remover` removes the ones at `removed`.
TEST(ObserverListTest, RemovalDuringNotificationSkipsOrRepeatsNoOtherObserver) {
  struct Row {
    const char* what;
    int remover;
    std::vector<int> removed;
    std::vector<int> expected_calls;  // Per observer, for the one notification.
  };
  const Row rows[] = {
      {"removes itself", 2, {2}, {1, 1, 1, 1, 1}},
      {"removes a later one", 1, {3}, {1, 1, 1, 0, 1}},
      {"removes an earlier one", 3, {0}, {1, 1, 1, 1, 1}},
      {"removes itself and the next", 0, {0, 1}, {1, 0, 1, 1, 1}},
      {"removes everybody", 4, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ObserverListBase<Observer> list;
    std::vector<Observer> observers(5);
    for (int i = 0; i < 5; ++i) {
      observers[i].id = i;
      list.AddObserver(&observers[i]);
    }
    observers[row.remover].on_notify = [&](Observer*) {
      for (int index : row.removed)
        list.RemoveObserver(&observers[index]);
    };
    list.ForEach([](Observer* o) {
      ++o->calls;
      if (o->on_notify)
        o->on_notify(o);
    });
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(observers[i].calls, row.expected_calls[i]);
    }
    for (int index : row.removed)
      EXPECT_FALSE(list.HasObserver(&observers[index]));
  }
}

TEST(ObserverListTest, AddingTwiceKeepsOneEntryAndAddsDuringNotificationWaitForTheNext) {
  ObserverListBase<Observer> list;
  Observer a, b;
  list.AddObserver(&a);
  list.AddObserver(&a);
  EXPECT_EQ(list.size(), 1u);

  int notified = 0;
  list.ForEach([&](Observer*) {
    ++notified;
    list.AddObserver(&b);
  });
  EXPECT_EQ(notified, 1) << "an observer added during a notification is told from the next one on";
  notified = 0;
  list.ForEach([&](Observer*) { ++notified; });
  EXPECT_EQ(notified, 2);
}

TEST(ObserverListTest, NullEntriesAreSqueezedAfterMoreThan128RemovalsButNotDuringNotification) {
  ObserverListBase<Observer> list;
  std::vector<Observer> observers(200);
  for (Observer& o : observers)
    list.AddObserver(&o);

  for (int i = 0; i < 128; ++i)
    list.RemoveObserver(&observers[i]);
  EXPECT_EQ(list.capacity_for_testing(), 200u) << "128 removals leave the null entries in place";
  EXPECT_EQ(list.size(), 72u);
  list.RemoveObserver(&observers[0]);  // Not present: still counts, and it is the 129th.
  EXPECT_EQ(list.capacity_for_testing(), 72u);

  // Removals during a notification never squeeze, or the iteration would skip observers.
  for (int i = 0; i < 128; ++i)
    list.RemoveObserver(nullptr);
  int notified = 0;
  list.ForEach([&](Observer* o) {
    ++notified;
    list.RemoveObserver(o);
  });
  EXPECT_EQ(notified, 72);
  EXPECT_EQ(list.size(), 0u);
  // ... but once the notification is over the null entries go, with no further removal needed.
  EXPECT_EQ(list.capacity_for_testing(), 0u);

  // Observers that come and go for ever keep the list bounded.
  Observer passing;
  for (int i = 0; i < 1000; ++i) {
    list.AddObserver(&passing);
    list.ForEach([&](Observer* o) { list.RemoveObserver(o); });
  }
  EXPECT_LE(list.capacity_for_testing(),
            static_cast<size_t>(ObserverListBase<Observer>::kSqueezeThreshold + 1));
}

}  // namespace
}  // namespace base
