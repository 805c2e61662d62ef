/*
 * Exercises the UDP socket over loopback: delivery with the sender's address, refused opens and
 * sends, closing during a receive, and sharing a port. Datagrams go from a fixture Sender to a
 * Receiver, and since they arrive asynchronously, each test waits on the receiver's count before
 * it reads what was heard. Failures are checked through the return value and, in places, the error
 * string.
 */
#include "engine/net/udp_socket.h"

#include <gtest/gtest.h>

#include <atomic>

#include "lobby_fixture.h"

namespace udp_socket_test {
using namespace lobby_fixture;

TEST(UdpSocket, ADatagramArrivesWithItsSender) {
  const int port = FreePort();
  Receiver receiver(kLoopback, port);
  ASSERT_TRUE(receiver.ok) << receiver.error;
  EXPECT_EQ(receiver.socket.LocalPort(), port);
  // A source address of its own shows that the reported sender comes from the datagram.
  Sender sender("127.0.0.5");
  ASSERT_TRUE(sender.ok) << sender.error;
  ASSERT_TRUE(sender.Send("first", port)) << sender.error;
  ASSERT_TRUE(sender.Send(std::string(60000, 'x'), port)) << sender.error;  // never truncated
  ASSERT_TRUE(WaitFor([&] { return receiver.Count() == 2; }));
  const auto heard = receiver.Heard();
  EXPECT_EQ(heard[0].bytes, "first");
  EXPECT_EQ(heard[0].from, "127.0.0.5");
  EXPECT_EQ(heard[0].fromPort, sender.socket.LocalPort());
  EXPECT_EQ(heard[1].bytes.size(), 60000u);
}

TEST(UdpSocket, BadAddressesAndPortsFailWithAReason) {
  struct Case {
    const char* address;
    int port;
  } cases[] = {{"not-an-address", 0},
               {"::1", 0},
               {kLoopback, 70000},
               {kLoopback, -1},
               {"192.0.2.1", 0}};  // a documentation address this machine does not have
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    eng::UdpSocket socket;
    std::string error;
    // Cut to 16 bits, 70000 would become 4464 and -1 would become 65535, both valid ports, so a
    // silent conversion would show up here.
    EXPECT_FALSE(socket.Open(c.address, c.port, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.LocalPort(), 0);
  }
  eng::UdpSocket socket;
  std::string error;
  ASSERT_TRUE(socket.Open(kLoopback, 0, {}, &error));
  EXPECT_FALSE(socket.SendTo("x", 1, "nowhere", 9, &error));
  // Port 0 lets the system choose when opening, but is no destination to send to.
  EXPECT_FALSE(socket.SendTo("x", 1, kLoopback, 0, &error));
}

TEST(UdpSocket, ClosingEndsAPendingReceiveQuietlyAndLaterSendsFail) {
  const int port = FreePort();
  // Declared before the socket, so the counters outlive the callbacks that hold references to
  // them.
  std::atomic<int> received = 0, errors = 0;
  eng::UdpSocket socket;
  std::string error;
  ASSERT_TRUE(socket.Open(kLoopback, port, {}, &error));
  ASSERT_TRUE(socket.StartReceive(
      [&](const std::uint8_t*, std::size_t, const std::string&, int) { ++received; },
      [&](const std::string&) { ++errors; }));
  EXPECT_FALSE(socket.StartReceive(nullptr, nullptr));  // once only
  socket.Close();
  socket.Close();  // twice is harmless
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_FALSE(socket.SendTo("x", 1, kLoopback, port, &error));
  EXPECT_EQ(error, "socket closed");

  // A datagram after the close reaches whoever listens now, never the closed socket.
  Receiver probe(kLoopback, port);
  ASSERT_TRUE(probe.ok) << probe.error;
  Sender sender;
  ASSERT_TRUE(sender.Send("late", port));
  // Once the probe has the datagram, the zero counts below mean more than that it was still on its
  // way.
  ASSERT_TRUE(WaitFor([&] { return probe.Count() == 1; }));
  EXPECT_EQ(received, 0);
  EXPECT_EQ(errors, 0);
}

TEST(UdpSocket, ListenersOnOnePortShareItWithAddressReuse) {
  const int port = FreePort();
  Receiver a(kLoopback, port), b(kLoopback, port);
  EXPECT_TRUE(a.ok) << a.error;
  EXPECT_TRUE(b.ok) << b.error;
  eng::UdpSocket exclusive;
  std::string error;
  eng::UdpSocket::Options noReuse;
  // Sharing needs the consent of each socket on the port, so one without reuse is refused while a
  // and b hold it.
  noReuse.reuseAddress = false;
  EXPECT_FALSE(exclusive.Open(kLoopback, port, noReuse, &error));
}

}  // namespace udp_socket_test
