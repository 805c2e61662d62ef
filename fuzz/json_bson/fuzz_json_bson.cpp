// Feeds arbitrary bytes to the BSON reader and, as text, to the JSON parser. Neither may crash,
// throw or recurse without bound; whatever they accept must survive a write and a re-read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (auto doc = eng::json::FromBson(bytes)) {
    auto again = eng::json::ToBson(*doc);
    if (!again) std::abort();
    auto back = eng::json::FromBson(*again);
    if (!back || eng::json::Write(*back) != eng::json::Write(*doc)) std::abort();
  }
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto doc = eng::json::Parse(text)) {
    std::string written = eng::json::Write(*doc);
    auto back = eng::json::Parse(written);
    if (!back || eng::json::Write(*back) != written) std::abort();
    int i = 0;
    float f = 0;
    std::string s;
    std::vector<std::string> list;
    eng::json::Read(*doc, "size", i);
    eng::json::Read(*doc, "x", f);
    eng::json::Read(*doc, "name", s);
    eng::json::Read(*doc, "levels", list);
  }
  return 0;
}
