#include "engine/net/udp_socket.h"

// Every call on the asio socket object is made under `mutex`, because asio sockets are not safe
// to share between threads: the receive thread re-arms under it, senders send under it, Close
// closes under it. The pending receive then completes with operation_aborted, the io context
// runs out of work and the thread ends; Close joins it.
#include <array>
#include <asio.hpp>
#include <mutex>
#include <thread>

namespace eng {

struct UdpSocket::Impl {
  asio::io_context io;
  asio::ip::udp::socket socket{io};
  std::mutex mutex;
  bool open = false;
  bool receiving = false;
  std::thread thread;
  ReceiveHandler onReceive;
  ErrorHandler onError;
  std::array<std::uint8_t, 65536> buffer{};  // a whole datagram, never truncated
  asio::ip::udp::endpoint sender;

  // Called with `mutex` held.
  void Arm() {
    socket.async_receive_from(
        asio::buffer(buffer), sender,
        [this](const asio::error_code& ec, std::size_t size) { Completed(ec, size); });
  }

  void Completed(const asio::error_code& ec, std::size_t size) {
    std::string from;
    int fromPort = 0;
    {
      std::lock_guard lock(mutex);
      if (!open || ec == asio::error::operation_aborted) return;  // closed: end quietly
      if (ec) {
        // Listening ends; report outside the lock.
        from = ec.message();
      } else {
        from = sender.address().to_string();
        fromPort = sender.port();
        // Copy out before re-arming: the next receive reuses the buffer.
        datagram.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
        Arm();
      }
    }
    if (ec) {
      if (onError) onError(from);
      return;
    }
    if (onReceive) onReceive(datagram.data(), datagram.size(), from, fromPort);
  }
  std::vector<std::uint8_t> datagram;  // touched only on the receive thread
};

UdpSocket::UdpSocket() : impl_(std::make_unique<Impl>()) {}

UdpSocket::~UdpSocket() {
  Close();
}

bool UdpSocket::Open(const std::string& address, int port, const Options& options,
                     std::string* error) {
  std::lock_guard lock(impl_->mutex);
  auto fail = [&](const char* step, const asio::error_code& ec) {
    if (error) *error = std::string(step) + ": " + ec.message();
    asio::error_code ignored;
    impl_->socket.close(ignored);
    impl_->open = false;
    return false;
  };
  if (impl_->open) {
    if (error) *error = "socket already open";
    return false;
  }
  if (port < 0 || port > 65535) {
    if (error) *error = "port out of range: " + std::to_string(port);
    return false;
  }
  asio::error_code ec;
  const auto ip = asio::ip::make_address_v4(address, ec);
  if (ec) return fail("bad address", ec);
  auto& s = impl_->socket;
  s.open(asio::ip::udp::v4(), ec);
  if (ec) return fail("open", ec);
  s.set_option(asio::socket_base::reuse_address(options.reuseAddress), ec);
  if (ec) return fail("address reuse", ec);
  s.set_option(asio::socket_base::do_not_route(options.doNotRoute), ec);
  if (ec) return fail("do-not-route", ec);
  s.set_option(asio::socket_base::broadcast(options.broadcast), ec);
  if (ec) return fail("broadcast", ec);
  s.bind(asio::ip::udp::endpoint(ip, static_cast<unsigned short>(port)), ec);
  if (ec) return fail("bind", ec);
  impl_->open = true;
  return true;
}

int UdpSocket::LocalPort() const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->open) return 0;
  asio::error_code ec;
  const auto endpoint = impl_->socket.local_endpoint(ec);
  return ec ? 0 : endpoint.port();
}

bool UdpSocket::IsOpen() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open;
}

bool UdpSocket::SendTo(const void* bytes, std::size_t size, const std::string& address, int port,
                       std::string* error) {
  asio::error_code ec;
  const auto ip = asio::ip::make_address_v4(address, ec);
  if (ec || port <= 0 || port > 65535) {
    if (error) *error = "bad destination " + address + ":" + std::to_string(port);
    return false;
  }
  std::lock_guard lock(impl_->mutex);
  if (!impl_->open) {
    if (error) *error = "socket closed";
    return false;
  }
  impl_->socket.send_to(asio::buffer(bytes, size),
                        asio::ip::udp::endpoint(ip, static_cast<unsigned short>(port)), 0, ec);
  if (ec) {
    if (error) *error = ec.message();
    return false;
  }
  return true;
}

bool UdpSocket::StartReceive(ReceiveHandler onReceive, ErrorHandler onError) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->open || impl_->receiving) return false;
  impl_->receiving = true;
  impl_->onReceive = std::move(onReceive);
  impl_->onError = std::move(onError);
  impl_->Arm();
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
  return true;
}

void UdpSocket::Close() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->open) {
      impl_->open = false;
      asio::error_code ignored;
      impl_->socket.close(ignored);
    }
  }
  if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace eng
