#include "game/multiplayer/lobby_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "lobby_fixture.h"

namespace lobby_manager_test {
using namespace lobby_fixture;
using game::Lobby;
using game::LobbyManager;

// A scene with one listener and, when asked, one host, all on loopback: hosts bind 127.0.0.2
// (and 127.0.0.3) and "broadcast" to 127.0.0.1, where the listener binds.
struct LobbyScene : ::testing::Test {
  eng::Time time;
  eng::Services services;
  eng::Random random{7};
  eng::Scene scene{"Lobby", time, services};
  int port = FreePort();
  std::vector<std::vector<Lobby>> updates;  // every OnLobbyUpdate, in order
  std::vector<std::thread::id> updateThreads;
  eng::LogCapture log;

  LobbyScene() {
    services.Set(&random);
    time.maxDeltaTime = 10;  // frames here stand for whole periods
  }

  LobbyManager& Listener() {
    auto& m = scene.CreateObject("Listener").Add<LobbyManager>();
    m.port = port;
    m.listenAddress = kLoopback;
    m.OnLobbyUpdate.Subscribe([this](const std::vector<Lobby>& list) {
      updates.push_back(list);
      updateThreads.push_back(std::this_thread::get_id());
    });
    return m;
  }
  LobbyManager& Host(std::vector<game::LocalAddress> addresses = {{"127.0.0.2", "lo-a"}}) {
    auto& m = scene.CreateObject("Host").Add<LobbyManager>();
    m.port = port;
    m.broadcastAddress = kLoopback;
    m.interfaces = [addresses] { return addresses; };
    m.lobbyName = "Host";
    m.lobbyData = "Arena;1/4";
    m.lobbyPort = 25000;
    return m;
  }
  void Frame(float seconds = 0) { scene.Frame(seconds, false); }
  // Runs zero-length frames (nothing ages) until `done`, bounded.
  bool FramesUntil(const std::function<bool()>& done) {
    return WaitFor([&] {
      Frame();
      return done();
    });
  }
  static std::vector<std::int32_t> Ids(const std::vector<Lobby>& list) {
    std::vector<std::int32_t> ids;
    for (const Lobby& l : list) ids.push_back(l.id);
    return ids;
  }
};

TEST_F(LobbyScene, AHostIsHeardByAListenerWithItsFieldsOnTheMainThread) {
  LobbyManager& listener = Listener();
  LobbyManager& host = Host();
  ASSERT_TRUE(listener.StartClient());
  ASSERT_TRUE(host.StartHost());
  EXPECT_EQ(listener.mode(), LobbyManager::Mode::Client);
  EXPECT_EQ(host.mode(), LobbyManager::Mode::Host);
  EXPECT_GE(host.lobbyId(), 0);
  EXPECT_LE(host.lobbyId(), 9998);

  Frame(1.01f);  // the host's first period ends
  ASSERT_TRUE(FramesUntil([&] { return !updates.empty(); }));
  ASSERT_EQ(updates[0].size(), 1u);
  const Lobby& lobby = updates[0][0];
  EXPECT_EQ(lobby.id, host.lobbyId());
  EXPECT_EQ(lobby.name, "Host");
  EXPECT_EQ(lobby.data, "Arena;1/4");  // the ';' inside the data arrives whole
  EXPECT_EQ(lobby.ip, "127.0.0.2");
  EXPECT_EQ(lobby.port, 25000);
  EXPECT_EQ(updateThreads[0], std::this_thread::get_id());
  EXPECT_EQ(Ids(listener.lobbyList()), Ids(updates[0]));

  EXPECT_TRUE(log.Contains("Lobby: heard \"Host\" at 127.0.0.2:25000"));
  EXPECT_EQ(log.ErrorCount(), 0);
}

// Anyone on the network can send announcements: a lobby is logged once when first heard, in
// one line whatever its name holds, and a flood of made-up lobbies gets only a few lines.
TEST_F(LobbyScene, HeardLobbiesAreLoggedOnceInOneCleanLine) {
  LobbyManager& listener = Listener();
  ASSERT_TRUE(listener.StartClient());
  eng::LogCapture heard;
  Sender sender;
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(sender.Send("7;20001;Evil\nerror: forged;a", port));
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(sender.Send(std::to_string(100 + i) + ";20002;B;b", port));
  ASSERT_TRUE(FramesUntil([&] { return listener.lobbyList().size() >= 60; }));
  Frame(0.1f);
  std::size_t evil = 0;
  for (const eng::LogLine& l : heard.Lines()) {
    EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
    if (l.text.find("Evil") != std::string::npos) ++evil;
  }
  EXPECT_EQ(evil, 1u);
  EXPECT_LE(heard.Lines().size(), 20u);
}

TEST_F(LobbyScene, ASilentLobbyIsDroppedOnTheFirstFramePastTheDurationAndReturnsLast) {
  LobbyManager& listener = Listener();
  ASSERT_TRUE(listener.StartClient());
  Sender sender;
  ASSERT_TRUE(sender.Send("1;20001;A;a", port));
  ASSERT_TRUE(sender.Send("2;20002;B;b", port));
  // The list fills on the receiving thread; the update is raised on a later frame.
  ASSERT_TRUE(FramesUntil([&] { return !updates.empty() && updates.back().size() == 2; }));
  EXPECT_EQ(Ids(updates.back()), (std::vector<std::int32_t>{1, 2}));

  Frame(0.5f);
  Frame(0.5f);  // A and B at exactly the duration: both stay
  ASSERT_TRUE(sender.Send("2;20002;B;b", port));
  ASSERT_TRUE(WaitFor([&] { return listener.lobbyList()[1].time == 0; }));
  const std::size_t before = updates.size();
  Frame(0.01f);  // A passes the duration, the refreshed B does not
  ASSERT_EQ(updates.size(), before + 1);
  EXPECT_EQ(Ids(updates.back()), (std::vector<std::int32_t>{2}));

  ASSERT_TRUE(sender.Send("1;20001;A;a", port));
  ASSERT_TRUE(FramesUntil([&] { return listener.lobbyList().size() == 2; }));
  EXPECT_EQ(Ids(listener.lobbyList()), (std::vector<std::int32_t>{2, 1}));
}

TEST_F(LobbyScene, ANewDataFieldUpdatesInPlaceAndRaisesOnceOnTheNextFrame) {
  LobbyManager& listener = Listener();
  ASSERT_TRUE(listener.StartClient());
  Sender sender;
  ASSERT_TRUE(sender.Send("1;20001;A;Arena;1/4", port));
  ASSERT_TRUE(sender.Send("2;20002;B;Arena;1/4", port));
  ASSERT_TRUE(FramesUntil([&] { return listener.lobbyList().size() == 2; }));
  Frame();
  const std::size_t before = updates.size();

  ASSERT_TRUE(sender.Send("1;20001;A;Arena;2/4", port));
  ASSERT_TRUE(WaitFor([&] { return listener.lobbyList()[0].data == "Arena;2/4"; }));
  EXPECT_EQ(updates.size(), before);  // nothing raised off the main thread
  Frame();
  ASSERT_EQ(updates.size(), before + 1);
  EXPECT_EQ(Ids(updates.back()), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(updates.back()[0].data, "Arena;2/4");
  Frame();
  EXPECT_EQ(updates.size(), before + 1);
}

TEST_F(LobbyScene, MalformedDatagramsChangeNothingAndLogNothing) {
  LobbyManager& listener = Listener();
  ASSERT_TRUE(listener.StartClient());
  Sender sender;
  ASSERT_TRUE(sender.Send("1;20001;A;a", port));
  ASSERT_TRUE(FramesUntil([&] { return updates.size() == 1; }));
  const std::size_t linesBefore = log.Lines().size();

  for (const char* bad : {"x;20001;A;changed", "1;20001;three", "1;0;A;changed", "",
                          "1;port;A;changed", "\xFF\xFE;1;2;3"}) {
    ASSERT_TRUE(sender.Send(bad, port));
  }
  // Datagrams from one sender arrive in order over loopback: once this one is in, so are they.
  ASSERT_TRUE(sender.Send("2;20002;marker;m", port));
  ASSERT_TRUE(FramesUntil([&] { return updates.size() == 2; }));
  const auto list = listener.lobbyList();
  ASSERT_EQ(Ids(list), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(list[0].data, "a");
  EXPECT_EQ(log.Lines().size(), linesBefore + 1);  // the marker's one line only
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(LobbyScene, AHostOnTwoNetworksAnnouncesFromBoth) {
  Receiver receiver(kLoopback, port);
  ASSERT_TRUE(receiver.ok) << receiver.error;
  LobbyManager& host = Host({{"127.0.0.2", "wlan0"}, {"127.0.0.3", "eth1"}});
  ASSERT_TRUE(host.StartHost());
  EXPECT_EQ(host.hostSocketCount(), 2u);
  Frame(1.01f);
  ASSERT_TRUE(WaitFor([&] { return receiver.Count() == 2; }));
  const auto heard = receiver.Heard();
  const std::string payload = std::to_string(host.lobbyId()) + ";25000;Host;Arena;1/4";
  EXPECT_EQ(heard[0].bytes, payload);
  EXPECT_EQ(heard[1].bytes, payload);
  EXPECT_EQ(heard[0].from, "127.0.0.2");  // in the order the sockets were made
  EXPECT_EQ(heard[1].from, "127.0.0.3");
  // From a port of its own: a host bound to the discovery port would take the announcements
  // meant for a listener on the same machine.
  EXPECT_NE(heard[0].fromPort, port);

  std::vector<std::string> lines;
  for (const auto& l : log.Lines()) lines.push_back(l.text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Lobby: announced on 127.0.0.2 (wlan0), 127.0.0.3 (eth1)");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 0) << "no empty lines";
}

// With no IPv4 network (a laptop off its Wi-Fi) two copies of the game on the machine still find
// each other: the host announces to the loopback network's broadcast address, which reaches
// every listener on this machine that listens on all addresses, as a windowed menu does.
TEST_F(LobbyScene, AHostWithoutANetworkIsHeardOnThisMachineOnly) {
  LobbyManager& listener = Listener();
  listener.listenAddress = "0.0.0.0";
  ASSERT_TRUE(listener.StartClient());
  LobbyManager& host = Host({});
  ASSERT_TRUE(host.StartHost());
  EXPECT_EQ(host.hostSocketCount(), 1u);
  EXPECT_TRUE(log.Contains("Lobby: announced on 127.0.0.1 (this machine only)"));
  Frame(1.01f);
  ASSERT_TRUE(FramesUntil([&] { return !updates.empty(); }));
  ASSERT_EQ(Ids(updates.back()), (std::vector<std::int32_t>{host.lobbyId()}));
  EXPECT_EQ(updates.back()[0].ip, "127.0.0.1");
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(LobbyScene, AnEmptyNameSendsNothingAndIsCheckedEveryPeriod) {
  Receiver receiver(kLoopback, port);
  ASSERT_TRUE(receiver.ok);
  LobbyManager& host = Host();
  host.lobbyName.clear();
  ASSERT_TRUE(host.StartHost());
  Frame(1.01f);
  Frame(1.01f);
  int emptyNameErrors = 0;
  for (const auto& l : log.Lines())
    if (l.level == eng::LogLevel::Error && l.text == "Lobby name shouldn't be empty")
      ++emptyNameErrors;
  EXPECT_EQ(emptyNameErrors, 2);
  host.lobbyName = "Named";
  Frame(1.01f);
  ASSERT_TRUE(WaitFor([&] { return receiver.Count() >= 1; }));
  EXPECT_NE(receiver.Heard()[0].bytes.find(";Named;"), std::string::npos);  // the first one sent
}

TEST_F(LobbyScene, TheAnnouncementPeriodRunsOnAcrossARestart) {
  Receiver receiver(kLoopback, port);
  ASSERT_TRUE(receiver.ok);
  LobbyManager& host = Host();
  ASSERT_TRUE(host.StartHost());
  Frame(0.6f);
  host.Stop();
  EXPECT_EQ(host.mode(), LobbyManager::Mode::None);
  ASSERT_TRUE(host.StartHost());
  time.timeScale = 0;  // announcements follow real time, not the game's
  Frame(0.5f);         // 1.1 s since the last announcement
  ASSERT_TRUE(WaitFor([&] { return receiver.Count() == 1; }));
  EXPECT_EQ(receiver.Heard()[0].bytes.substr(0, receiver.Heard()[0].bytes.find(';')),
            std::to_string(host.lobbyId()));
}

TEST_F(LobbyScene, EachFailingSocketIsReportedOnceNotEveryPeriod) {
  LobbyManager& host = Host({{"127.0.0.2", "a"}, {"127.0.0.3", "b"}});
  host.broadcastAddress = "no such address";
  ASSERT_TRUE(host.StartHost());
  Frame(1.01f);
  ASSERT_TRUE(WaitFor([&] { return log.ErrorCount() == 2; }));
  EXPECT_TRUE(log.Contains("Can't send lobby data from 127.0.0.2"));
  EXPECT_TRUE(log.Contains("Can't send lobby data from 127.0.0.3"));
  for (int i = 0; i < 3; ++i) Frame(1.01f);
  host.Stop();  // joins the announcing thread: every send of those periods is over
  EXPECT_EQ(log.ErrorCount(), 2);
}

// A menu and a host on one machine, on loopback (--lobby-address 127.0.0.1) or with the menu on
// every address, find each other whichever starts first.
TEST_F(LobbyScene, AListenerOnThisMachineHearsAHostInEitherStartOrder) {
  for (const char* listenOn : {"127.0.0.1", "0.0.0.0"})
    for (bool listenerFirst : {true, false}) {
      SCOPED_TRACE(std::string(listenOn) + (listenerFirst ? ", listener first" : ", host first"));
      updates.clear();
      LobbyManager& listener = Listener();
      listener.listenAddress = listenOn;
      LobbyManager& host = Host({{kLoopback, "lo"}});
      if (listenerFirst) {
        ASSERT_TRUE(listener.StartClient());
      }
      ASSERT_TRUE(host.StartHost());
      if (!listenerFirst) {
        ASSERT_TRUE(listener.StartClient());
      }
      Frame(1.01f);
      ASSERT_TRUE(FramesUntil([&] { return !updates.empty(); }));
      EXPECT_EQ(Ids(updates.back()), (std::vector<std::int32_t>{host.lobbyId()}));
      scene.DestroyNow(listener.Object());
      scene.DestroyNow(host.Object());
    }
}

TEST_F(LobbyScene, AFailedStartReportsItAndLeavesNothingOpen) {
  // 192.0.2.1 is a documentation address that no interface here has: binding it fails
  // without any traffic.
  LobbyManager& host = Host({{"127.0.0.2", "a"}, {"192.0.2.1", "b"}});
  EXPECT_FALSE(host.StartHost());
  EXPECT_EQ(host.mode(), LobbyManager::Mode::None);
  EXPECT_EQ(host.hostSocketCount(), 0u);
  EXPECT_TRUE(log.Contains("Can't open lobby socket on 192.0.2.1"));
  // The socket made on 127.0.0.2 before the failure was closed: the port binds exclusively.
  eng::UdpSocket exclusive;
  eng::UdpSocket::Options noReuse;
  noReuse.reuseAddress = false;
  std::string error;
  EXPECT_TRUE(exclusive.Open("127.0.0.2", port, noReuse, &error)) << error;
  exclusive.Close();

  LobbyManager& listener = Listener();
  listener.listenAddress = "192.0.2.1";
  EXPECT_FALSE(listener.StartClient());
  EXPECT_EQ(listener.mode(), LobbyManager::Mode::None);
  EXPECT_TRUE(log.Contains("Can't open lobby listener"));
}

TEST_F(LobbyScene, AStoppedListenerHearsNothingLateAndKeepsItsList) {
  LobbyManager& listener = Listener();
  ASSERT_TRUE(listener.StartClient());
  Sender sender;
  ASSERT_TRUE(sender.Send("1;20001;A;a", port));
  ASSERT_TRUE(FramesUntil([&] { return updates.size() == 1; }));
  listener.Stop();
  EXPECT_EQ(listener.mode(), LobbyManager::Mode::None);

  // The late datagram is delivered (the probe hears it) but reaches no stopped listener.
  Receiver probe(kLoopback, port);
  ASSERT_TRUE(probe.ok);
  ASSERT_TRUE(sender.Send("2;20002;B;b", port));
  ASSERT_TRUE(WaitFor([&] { return probe.Count() == 1; }));
  for (int i = 0; i < 3; ++i) Frame(5.0f);
  EXPECT_EQ(updates.size(), 1u);
  EXPECT_EQ(Ids(listener.lobbyList()), (std::vector<std::int32_t>{1}));  // not cleared, not aged
  EXPECT_EQ(listener.lobbyList()[0].time, 0.0f);
  EXPECT_EQ(log.ErrorCount(), 0);  // the pending receive ended quietly
}

TEST_F(LobbyScene, DestroyingARunningManagerJoinsItsThreads) {
  LobbyManager& listener = Listener();
  LobbyManager& host = Host();
  ASSERT_TRUE(listener.StartClient());
  ASSERT_TRUE(host.StartHost());
  Frame(1.01f);
  Sender sender;
  for (int i = 0; i < 20; ++i) sender.Send("1;20001;A;a", port);
  scene.DestroyNow(listener.Object());
  scene.DestroyNow(host.Object());
  for (int i = 0; i < 20; ++i) sender.Send("1;20001;A;a", port);
  Frame();
  EXPECT_TRUE(scene.Objects().empty());
}

}  // namespace lobby_manager_test
