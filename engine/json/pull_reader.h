#pragma once
// Pull readers of JSON text and of BSON bytes for documents of a known shape, read straight into
// the caller's values without building a document tree.
//
// They handle the plain form such documents take in practice and leave everything else to the
// full parser: on a syntax error, an unusual but legal form (a \u escape, a byte beyond ASCII in
// a text string, deep nesting, a rare BSON type) or a value of a kind the caller did not expect,
// they throw Unhandled. A caller catches it and reads the same input again with Parse or
// FromBson, whose results and error messages then hold. Nothing is read past the input's end.
//
// Both readers share one interface, so one reading routine serves both forms:
//   BeginDocument(); while (NextMember(key)) { ... Peek() ... ReadString() / ReadNumber() /
//   EnterObject() ... while (NextMember(k)) ... / EnterArray() ... while (NextElement()) ... /
//   Skip() }  EndDocument();
// Views returned by ReadString and NextMember stay valid as long as the input and the reader.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace eng::json {

// Thrown by the pull readers for input they leave to the full parser.
struct Unhandled {};

enum class Kind { Object, Array, String, Number, Other };

struct Number {
  bool integer = false;  // written without fraction or exponent (text), or an integer type (BSON)
  std::int64_t i = 0;    // when integer
  double d = 0;          // always: the value as the full parser's double conversion gives it
};

class TextPullReader {
 public:
  explicit TextPullReader(std::string_view text) : text_(text) {}

  void BeginDocument();  // the top level must be an object
  void EndDocument();    // only blanks may follow
  bool NextMember(std::string_view& key);
  bool NextElement();
  Kind Peek();
  void EnterObject();
  void EnterArray();
  std::string_view ReadString();
  Number ReadNumber();
  void Skip();
  // The decoded strings that returned views point into; their addresses survive the move.
  std::deque<std::string> TakeDecoded() { return std::move(decoded_); }

 private:
  static constexpr int kMaxDepth = 32;
  void Blanks();
  char Next();  // the next byte, or Unhandled at the end
  void Expect(char c);
  std::string_view String();

  std::string_view text_;
  std::size_t at_ = 0;
  int depth_ = 0;
  bool afterValue_ = false;  // a value was just read: a comma or a closing bracket comes next
  std::deque<std::string> decoded_;  // strings that held escapes
};

class BsonPullReader {
 public:
  explicit BsonPullReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  void BeginDocument();
  void EndDocument();
  bool NextMember(std::string_view& key);
  bool NextElement();
  Kind Peek() const;
  void EnterObject();
  void EnterArray();
  std::string_view ReadString();
  Number ReadNumber();
  void Skip();
  // Views point into the bytes: nothing is decoded.
  std::deque<std::string> TakeDecoded() { return {}; }

 private:
  static constexpr int kMaxDepth = 32;
  void Enter();
  void Need(std::size_t n) const;
  std::uint32_t U32();

  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
  std::vector<std::size_t> ends_;  // where each open document's terminator stands
  std::uint8_t type_ = 0;          // the type of the member just named
};

}  // namespace eng::json
