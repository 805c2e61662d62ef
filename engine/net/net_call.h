#pragma once
// Host calls and all-peers calls, declared as members of a NetworkedPart:
//
//   eng::HostCall<void()> RespawnOnServer{*this, "RespawnOnServer", [this] { ... }};
//   eng::HostCall<std::uint64_t(eng::Vec3, std::uint64_t)> SpawnForServer{
//       *this, "SpawnForServer", [this](eng::Vec3 d, std::uint64_t c) { ... },
//       {.clientIdArg = 1}};
//   eng::PeersCall<void(bool)> KillOnClient{*this, "KillOnClient", [this](bool h) { ... }};
//
//   RespawnOnServer();                          // host call
//   auto r = SpawnForServer(dir, myId);   // CallResult: Done(), Success(), Value()
//   KillOnClient(true);                         // all-peers call (host only)
//
// Contract: outside a network game every call runs at once, here. A host call made on the host
// runs at once; made on a client it travels to the host, which runs it only when the sender owns
// the object (or the call is open) and a client-id argument names the sender; a result arrives
// in a later frame (Success() false when refused or when the connection ends first). An
// all-peers call made by the host is sent to every client and then run on the host; clients
// cannot make one (refused with a log line). Arguments: bool, int, uint64, float, Vec2, Vec3,
// Color, string.
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/net/networked_part.h"

namespace eng {

template <class T>
class CallResult {
 public:
  CallResult() : state_(std::make_shared<State>()) {}
  static CallResult Ready(T value) {
    CallResult r;
    r.Complete(true, std::move(value));
    return r;
  }
  bool Done() const { return state_->done; }
  bool Success() const { return state_->success; }
  // The host's value; T{} until done, and when not successful.
  const T& Value() const { return state_->value; }
  void Complete(bool success, T value) {
    state_->done = true;
    state_->success = success;
    state_->value = std::move(value);
  }

 private:
  struct State {
    bool done = false;
    bool success = false;
    T value{};
  };
  std::shared_ptr<State> state_;
};

namespace net_detail {

enum class Route { Local, ToHost, ToPeers, Refused };

// Route, sending and the sender scope live in the .cpp so this header stays free of the session.
Route RouteOf(const CallBase& call);
using ReplyFn = std::function<void(bool success, const std::optional<NetValue>& value)>;
void SendToHost(CallBase& call, std::vector<NetValue> args, ReplyFn onReply);
void SendToPeers(CallBase& call, std::vector<NetValue> args);
// Marks the local peer as the sender while a call runs here.
class LocalRun {
 public:
  explicit LocalRun(const CallBase& call);
  ~LocalRun();
  LocalRun(const LocalRun&) = delete;
  LocalRun& operator=(const LocalRun&) = delete;

 private:
  NetworkSession* session_;
  std::uint64_t previous_ = 0;
};

template <class... Args, std::size_t... I>
bool Unpack(const std::vector<NetValue>& in, std::tuple<Args...>& out, std::index_sequence<I...>) {
  if (in.size() != sizeof...(Args)) return false;
  bool ok = true;
  (
      [&] {
        using A = std::tuple_element_t<I, std::tuple<Args...>>;
        if (const A* p = std::get_if<A>(&in[I]))
          std::get<I>(out) = *p;
        else
          ok = false;
      }(),
      ...);
  return ok;
}

template <class... Args>
std::vector<NetValue> Pack(const Args&... args) {
  return std::vector<NetValue>{NetValue(args)...};
}

}  // namespace net_detail

template <class Signature>
class HostCall;

template <class R, class... Args>
class HostCall<R(Args...)> : public CallBase {
  static_assert((kIsNetType<std::decay_t<Args>> && ...), "unsupported argument type");
  static_assert(std::is_void_v<R> || kIsNetType<R>, "unsupported result type");

 public:
  using Handler = std::function<R(Args...)>;
  using Result = std::conditional_t<std::is_void_v<R>, void,
                                    CallResult<std::conditional_t<std::is_void_v<R>, int, R>>>;

  HostCall(NetworkedPart& part, std::string name, Handler handler, CallOptions options = {})
      : CallBase(part, std::move(name), CallKind::Host, options), handler_(std::move(handler)) {}

  Result operator()(Args... args) {
    using net_detail::Route;
    const Route route = net_detail::RouteOf(*this);
    if constexpr (std::is_void_v<R>) {
      if (route == Route::ToHost) {
        net_detail::SendToHost(*this, net_detail::Pack(args...), nullptr);
      } else if (route == Route::Local) {
        net_detail::LocalRun scope(*this);
        handler_(args...);
      }
    } else {
      if (route == Route::ToHost) {
        Result result;
        net_detail::SendToHost(*this, net_detail::Pack(args...),
                               [result](bool ok, const std::optional<NetValue>& v) mutable {
                                 const R* p = v ? std::get_if<R>(&*v) : nullptr;
                                 if (ok && p)
                                   result.Complete(true, *p);
                                 else
                                   result.Complete(false, R{});
                               });
        return result;
      }
      if (route == Route::Local) {
        net_detail::LocalRun scope(*this);
        return Result::Ready(handler_(args...));
      }
      Result refused;
      refused.Complete(false, R{});
      return refused;
    }
  }

  bool RunFromWire(const std::vector<NetValue>& in, std::optional<NetValue>& result) override {
    std::tuple<std::decay_t<Args>...> args;
    if (!net_detail::Unpack(in, args, std::index_sequence_for<Args...>{})) return false;
    if constexpr (std::is_void_v<R>) {
      std::apply(handler_, args);
    } else {
      result = NetValue(std::apply(handler_, args));
    }
    return true;
  }

 private:
  Handler handler_;
};

template <class Signature>
class PeersCall;

template <class... Args>
class PeersCall<void(Args...)> : public CallBase {
  static_assert((kIsNetType<std::decay_t<Args>> && ...), "unsupported argument type");

 public:
  using Handler = std::function<void(Args...)>;

  PeersCall(NetworkedPart& part, std::string name, Handler handler)
      : CallBase(part, std::move(name), CallKind::Peers, {}), handler_(std::move(handler)) {}

  void operator()(Args... args) {
    using net_detail::Route;
    const Route route = net_detail::RouteOf(*this);
    if (route == Route::Refused) return;
    // Sent before running here, so that calls the handler makes reach the clients after it.
    if (route == Route::ToPeers) net_detail::SendToPeers(*this, net_detail::Pack(args...));
    net_detail::LocalRun scope(*this);
    handler_(args...);
  }

  bool RunFromWire(const std::vector<NetValue>& in, std::optional<NetValue>&) override {
    std::tuple<std::decay_t<Args>...> args;
    if (!net_detail::Unpack(in, args, std::index_sequence_for<Args...>{})) return false;
    std::apply(handler_, args);
    return true;
  }

 private:
  Handler handler_;
};

}  // namespace eng
