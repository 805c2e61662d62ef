// Named messages: handlers by name, one client at a time, and the host's own client hears none.
#include "engine/core/log.h"
#include "net_fixture.h"

namespace eng::test {
namespace {

// Registers the same "OnGameStart" recorder on the host and both clients, so a test can show who
// heard a message and also who did not. Each entry in heard is the sender's id, a colon and the
// payload as text. Delivery takes frames, so the tests pump until something arrives, and pump a
// little longer before they claim that nothing else did.
class MessagesTest : public NetTest {
 protected:
  void SetUp() override {
    StartHost(false);
    // The order of joining fixes the ids the tests send to: a becomes client 1 and b client 2.
    Join(a);
    Join(b);
    for (Peer* p : {&host, &a, &b})
      p->net->RegisterNamedMessage("OnGameStart", [this, p](std::uint64_t from, ByteReader& r) {
        std::string text(r.Rest().begin(), r.Rest().end());
        heard[p].push_back(std::to_string(from) + ":" + text);
      });
  }
  static std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
  std::map<Peer*, std::vector<std::string>> heard;
};

TEST_F(MessagesTest, HostSendsToOneClientOnly) {
  EXPECT_TRUE(host.net->SendNamedMessage(2, "OnGameStart", Bytes("map;60\n")));
  ASSERT_TRUE(PumpUntil([&] { return !heard[&b].empty(); }));
  // Extra frames after b has heard its copy, so that one wrongly sent to a or to the host would
  // have time to show up.
  Pump(5);
  EXPECT_EQ(heard[&b], std::vector<std::string>{"0:map;60\n"});
  EXPECT_TRUE(heard[&a].empty());
  EXPECT_TRUE(heard[&host].empty());
}

TEST_F(MessagesTest, MessagesToOneClientArriveCompleteAndInOrder) {
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(host.net->SendNamedMessage(1, "OnGameStart", Bytes(std::to_string(i))));
  ASSERT_TRUE(PumpUntil([&] { return heard[&a].size() == 50; }));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(heard[&a][i], "0:" + std::to_string(i));
}

TEST_F(MessagesTest, HostMessageToItsOwnClientIsDropped) {
  EXPECT_FALSE(host.net->SendNamedMessage(0, "OnGameStart", Bytes("x")));
  Pump(10);
  EXPECT_TRUE(heard[&host].empty());
}

TEST_F(MessagesTest, ClientSendsToTheHostWithItsId) {
  std::vector<float> got;
  host.net->RegisterNamedMessage("MakeExplode", [&](std::uint64_t from, ByteReader& r) {
    float x, y;
    std::int32_t id;
    // got is filled only if all three reads succeed, so a payload that arrives short leaves it
    // empty and the wait below fails.
    if (r.F32(x) && r.F32(y) && r.I32(id)) got = {float(from), x, y, float(id)};
  });
  ByteWriter w;
  w.F32(1.5f);
  w.F32(-2);
  w.I32(-1);
  EXPECT_TRUE(b.net->SendNamedMessage(0, "MakeExplode", w.Span()));
  ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, (std::vector<float>{2, 1.5f, -2, -1}));
  LogCapture capture;
  EXPECT_FALSE(b.net->SendNamedMessage(1, "MakeExplode", w.Span()));  // clients talk to the host
}

TEST_F(MessagesTest, LaterRegistrationReplacesTheHandler) {
  int first = 0, second = 0;
  a.net->RegisterNamedMessage("SendFile", [&](std::uint64_t, ByteReader&) { ++first; });
  a.net->RegisterNamedMessage("SendFile", [&](std::uint64_t, ByteReader&) { ++second; });
  // One message is enough: had the second handler been added beside the first, both counters would
  // move.
  host.net->SendNamedMessage(1, "SendFile", Bytes("f"));
  ASSERT_TRUE(PumpUntil([&] { return second == 1; }));
  EXPECT_EQ(first, 0);
}

TEST_F(MessagesTest, OversizedOrBadlyNamedMessagesAreNotSent) {
  LogCapture capture;
  std::vector<std::uint8_t> big(wire::kMaxNamedPayload + 1);
  EXPECT_FALSE(host.net->SendNamedMessage(1, "OnGameStart", big));
  EXPECT_FALSE(host.net->SendNamedMessage(1, "", Bytes("x")));
  EXPECT_FALSE(host.net->SendNamedMessage(1, std::string(65, 'n'), Bytes("x")));
  EXPECT_FALSE(host.net->SendNamedMessage(9, "OnGameStart", Bytes("x")));
  // Dropping one byte brings the payload to exactly kMaxNamedPayload, which must still go through.
  big.pop_back();
  EXPECT_TRUE(host.net->SendNamedMessage(1, "OnGameStart", big));
  ASSERT_TRUE(PumpUntil([&] { return !heard[&a].empty(); }));
  // The 2 is the "0:" that the recorder puts before the payload.
  EXPECT_EQ(heard[&a][0].size(), 2 + wire::kMaxNamedPayload);
}

TEST_F(MessagesTest, UnknownNamesAreIgnored) {
  LogCapture capture;
  host.net->SendNamedMessage(1, "Nobody", Bytes("x"));
  // The send gives no sign of the missing handler; the line is logged once the message has been
  // pumped through, so the test waits for it.
  ASSERT_TRUE(PumpUntil([&] { return capture.Contains("no handler for named message Nobody"); }));
  EXPECT_TRUE(a.net->IsConnected());
}

}  // namespace
}  // namespace eng::test
