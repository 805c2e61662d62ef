#pragma once
// A UDP socket for LAN discovery: bind, send to an address, and an asynchronous receive whose
// completions run on the socket's own thread.
//
// Lifetime contract: Close (and the destructor) ends a pending receive quietly and joins the
// receive thread, so once it returns no handler runs and none will. A completion that races
// with Close sees the socket closed and returns without calling the handler or re-arming.
// SendTo may be called from any thread; a send on a closed socket fails. Handlers must not call
// Close or destroy the socket (they run on the thread Close joins).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class UdpSocket {
 public:
  struct Options {
    bool reuseAddress = true;  // several copies of the game on one machine can all listen
    bool doNotRoute = false;   // host sockets: stay on the network of the bound address
    bool broadcast = true;     // required before sending to a broadcast address
  };
  // Bytes of one datagram and its sender. The bytes are valid during the call only.
  using ReceiveHandler = std::function<void(const std::uint8_t* bytes, std::size_t size,
                                            const std::string& fromAddress, int fromPort)>;
  // A receive failure other than the socket being closed; listening has ended.
  using ErrorHandler = std::function<void(const std::string& message)>;

  UdpSocket();
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Opens, sets the options and binds to an IPv4 address and port (0 picks a free one).
  // False with `error` filled when any step fails; the socket is then closed.
  bool Open(const std::string& address, int port, const Options& options, std::string* error);
  // The bound port, 0 when not open.
  int LocalPort() const;
  bool IsOpen() const;

  // Sends one datagram synchronously; false with `error` filled on failure or when closed.
  bool SendTo(const void* bytes, std::size_t size, const std::string& address, int port,
              std::string* error);

  // Starts receiving on the socket's own thread; every datagram goes to `onReceive`. Once.
  bool StartReceive(ReceiveHandler onReceive, ErrorHandler onError);

  // Closes the socket and joins the receive thread. Safe to call more than once.
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
