/*
 * Checks that an event's list of handlers may change while it is being raised, and that one
 * owner's handlers can be removed together.
 */
#include <gtest/gtest.h>

#include "engine/core/event.h"

TEST(Event, HandlersMayUnsubscribeDuringTheCall) {
  eng::Event<int> e;
  std::vector<std::string> calls;
  eng::SubscriptionId second = 0;
  eng::SubscriptionId first = e.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    e.Unsubscribe(first);
    e.Unsubscribe(second);
    e.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); });
  });
  second = e.Subscribe([&](int) { calls.push_back("second"); });
  // The first handler removes the second before its turn, and the one it adds must wait for the
  // next raise.
  e.Raise(1);
  e.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "added 2"}));
  EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, UnsubscribeAllByOwner) {
  eng::Event<> e;
  int a = 0, b = 0;
  int ownerA = 0, ownerB = 0;
  e.Subscribe([&] { ++a; }, &ownerA);
  e.Subscribe([&] { ++a; }, &ownerA);
  e.Subscribe([&] { ++b; }, &ownerB);
  e.UnsubscribeAll(&ownerA);
  e();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}
