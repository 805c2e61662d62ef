/*
 * Decides whether a text is a web address, checking its characters first, then the scheme, then
 * the host.
 */
#include "engine/platform/url_opener.h"

#include <cctype>

namespace eng {

bool IsWebUrl(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) return false;
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon))
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  const std::string_view rest = url.substr(colon + 3);
  const std::size_t hostEnd = rest.find_first_of("/?#");
  return (hostEnd == std::string_view::npos ? rest.size() : hostEnd) > 0;
}

}  // namespace eng
