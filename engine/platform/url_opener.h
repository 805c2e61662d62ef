#pragma once
// Opens a web page outside the game (the store page of the rating prompt). The desktop form is
// XdgUrlOpener; a phone build hands its own (a view intent) to Platform::SetUrlBackend.
#include <string>
#include <string_view>

namespace eng {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False, with one error line, when the page could not be opened.
  virtual bool Open(const std::string& url) = 0;
};

// "http://" or "https://" (any case), a host, and nothing but visible ASCII: no spaces, no
// control characters, nothing a program could take for an option or a second argument.
bool IsWebUrl(std::string_view url);

}  // namespace eng
