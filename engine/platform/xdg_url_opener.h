#pragma once
// The desktop's way to open a web page: the desktop's opener program ("xdg-open") started
// with the address as its one argument, through fork and exec, so no shell ever reads the
// text. Only web addresses (IsWebUrl) are passed on; anything else is refused with an error.
//
// The program runs detached (its own session, reaped at once), so a browser that stays open
// neither blocks the game nor leaves a zombie behind. Open reports false when the program
// cannot be found or started; what the program does with the page is not watched.
#include <string>

#include "engine/platform/url_opener.h"

namespace eng {

class XdgUrlOpener : public UrlOpener {
 public:
  // `program` is a name looked up in PATH, or a path with a '/' used as it stands.
  explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool Open(const std::string& url) override;

 private:
  std::string program_;
};

}  // namespace eng
