/*
 * Two cursors walk a document once from front to back and throw Unhandled for whatever they will
 * not take on. The text reader goes by punctuation, with depth_ counting open brackets and
 * afterValue_ telling whether a comma is due. The BSON reader goes by declared lengths, keeping a
 * stack of the offsets where open documents end. After NextMember or NextElement returns true, the
 * caller must read, enter or skip that value before asking for the next. An entered container must
 * be walked until that call returns false, because that is what closes it.
 */
#include "engine/json/pull_reader.h"

#include <charconv>
#include <cstring>

namespace eng::json {

// --- text ----------------------------------------------------------------------------------------

void TextPullReader::Blanks() {
  // Running out of text is no error here; callers that need another byte check for the end
  // themselves.
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++at_;
  }
}

char TextPullReader::Next() {
  if (at_ >= text_.size()) throw Unhandled{};
  return text_[at_++];
}

void TextPullReader::Expect(char c) {
  if (Next() != c) throw Unhandled{};
}

void TextPullReader::BeginDocument() {
  Blanks();  // a byte order mark is left to the full parser
  EnterObject();
}

void TextPullReader::EndDocument() {
  Blanks();
  // depth_ falls back to 0 only when NextMember has returned false for the top-level object, so a
  // loop left early is refused too.
  if (depth_ != 0 || at_ != text_.size()) throw Unhandled{};
}

bool TextPullReader::NextMember(std::string_view& key) {
  Blanks();
  if (at_ < text_.size() && text_[at_] == '}') {
    ++at_;
    --depth_;
    // The container just closed is itself a value of its parent, so the parent now expects a comma
    // or its own closing bracket.
    afterValue_ = true;
    return false;
  }
  if (afterValue_) {
    Expect(',');
    Blanks();
  }
  // After a comma a key is required, so {"a":1,} fails here on the brace.
  key = String();
  Blanks();
  Expect(':');
  afterValue_ = false;
  return true;
}

bool TextPullReader::NextElement() {
  Blanks();
  if (at_ < text_.size() && text_[at_] == ']') {
    ++at_;
    --depth_;
    afterValue_ = true;
    return false;
  }
  // The comma is consumed without looking at what follows: for [1,] this returns true, and reading
  // the element then throws at the bracket.
  if (afterValue_) Expect(',');
  afterValue_ = false;
  return true;
}

// Moves past blanks only, so the value itself is still unread. Kind::Other means no more than
// "none of the above"; Skip is what checks for true, false and null.
Kind TextPullReader::Peek() {
  Blanks();
  if (at_ >= text_.size()) throw Unhandled{};
  const char c = text_[at_];
  if (c == '{') return Kind::Object;
  if (c == '[') return Kind::Array;
  if (c == '"') return Kind::String;
  if (c == '-' || (c >= '0' && c <= '9')) return Kind::Number;
  return Kind::Other;
}

void TextPullReader::EnterObject() {
  Blanks();
  Expect('{');
  // The 32nd open level is accepted and the 33rd throws, which also bounds the recursion in Skip.
  if (++depth_ > kMaxDepth) throw Unhandled{};
  afterValue_ = false;
}

void TextPullReader::EnterArray() {
  Blanks();
  Expect('[');
  if (++depth_ > kMaxDepth) throw Unhandled{};
  afterValue_ = false;
}

std::string_view TextPullReader::String() {
  Expect('"');
  const std::size_t start = at_;
  // The plain case: no escapes, a view into the text.
  while (true) {
    if (at_ >= text_.size()) throw Unhandled{};
    const auto c = static_cast<unsigned char>(text_[at_]);
    // The view ends before the quote while at_ moves behind it: for "ab" at offset 0, start is 1,
    // the quote is at 3, the view has length 2 and at_ becomes 4.
    if (c == '"') return text_.substr(start, at_++ - start);
    if (c == '\\') break;
    if (c < 0x20 || c >= 0x80) throw Unhandled{};  // the full parser checks UTF-8
    ++at_;
  }
  // Keeps the plain part read so far. at_ still stands on the backslash, so the loop below reads
  // it again as its first byte.
  std::string s(text_.substr(start, at_ - start));
  while (true) {
    const auto c = static_cast<unsigned char>(Next());
    if (c == '"') break;
    if (c < 0x20 || c >= 0x80) throw Unhandled{};
    if (c != '\\') {
      s += static_cast<char>(c);
      continue;
    }
    switch (Next()) {
      case '"':
        s += '"';
        break;
      case '\\':
        s += '\\';
        break;
      case '/':
        s += '/';
        break;
      case 'b':
        s += '\b';
        break;
      case 'f':
        s += '\f';
        break;
      case 'n':
        s += '\n';
        break;
      case 'r':
        s += '\r';
        break;
      case 't':
        s += '\t';
        break;
      default:
        throw Unhandled{};  // \u escapes (and surrogate pairs) are left to the full parser
    }
  }
  // A deque does not move its elements when it grows at the end, so views handed out for earlier
  // strings stay good. A vector could relocate short strings together with their characters.
  decoded_.push_back(std::move(s));
  return decoded_.back();
}

std::string_view TextPullReader::ReadString() {
  Blanks();
  // String is shared with NextMember, which must not set afterValue_ for a key; that is why the
  // flag is set here instead.
  const std::string_view s = String();
  afterValue_ = true;
  return s;
}

Number TextPullReader::ReadNumber() {
  Blanks();
  const std::size_t start = at_;
  auto digit = [&] { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; };
  auto digits = [&] {
    if (!digit()) throw Unhandled{};
    while (digit()) ++at_;
  };
  Number n;
  n.integer = true;
  if (at_ < text_.size() && text_[at_] == '-') ++at_;
  // A leading zero stands alone, as JSON demands: 07 is read as 0, and the 7 then fails where a
  // comma or closing bracket is expected.
  if (at_ < text_.size() && text_[at_] == '0')
    ++at_;
  else
    digits();
  if (at_ < text_.size() && text_[at_] == '.') {
    ++at_;
    // At least one digit must follow the point, so "1." throws.
    digits();
    n.integer = false;
  }
  if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
    ++at_;
    if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
    digits();
    // The spelling decides, not the value: 1e3 gives integer false and d 1000.
    n.integer = false;
  }
  const char* first = text_.data() + start;
  const char* last = text_.data() + at_;
  if (n.integer) {
    // Integers beyond 64 bits become floats in the full parser.
    if (std::from_chars(first, last, n.i).ec != std::errc()) throw Unhandled{};
    // Beyond 2^53 the double may be rounded, while i stays exact.
    n.d = static_cast<double>(n.i);
  } else if (std::from_chars(first, last, n.d).ec != std::errc()) {
    throw Unhandled{};  // beyond the double range
  }
  afterValue_ = true;
  return n;
}

// Skipped values go through the same routines as read ones, so bad syntax inside them still
// throws.
void TextPullReader::Skip() {
  switch (Peek()) {
    case Kind::Object: {
      EnterObject();
      std::string_view key;
      while (NextMember(key)) Skip();
      return;
    }
    case Kind::Array:
      EnterArray();
      while (NextElement()) Skip();
      return;
    case Kind::String:
      ReadString();
      return;
    case Kind::Number:
      ReadNumber();
      return;
    case Kind::Other:
      for (std::string_view word : {"true", "false", "null"}) {
        // Only the prefix is compared: for "truex" the cursor stops at the x, which fails at the
        // next comma or bracket check.
        if (text_.substr(at_, word.size()) == word) {
          at_ += word.size();
          afterValue_ = true;
          return;
        }
      }
      throw Unhandled{};
  }
}

// --- bytes ---------------------------------------------------------------------------------------

void BsonPullReader::Need(std::size_t n) const {
  // Every value lies before the terminator of the document that holds it.
  if (ends_.empty() || at_ > ends_.back() || ends_.back() - at_ < n) throw Unhandled{};
}

std::uint32_t BsonPullReader::U32() {
  Need(4);
  std::uint32_t v = static_cast<std::uint32_t>(bytes_[at_]) |
                    static_cast<std::uint32_t>(bytes_[at_ + 1]) << 8 |
                    static_cast<std::uint32_t>(bytes_[at_ + 2]) << 16 |
                    static_cast<std::uint32_t>(bytes_[at_ + 3]) << 24;
  at_ += 4;
  return v;
}

void BsonPullReader::BeginDocument() {
  if (bytes_.size() < 5 || bytes_.back() != 0) throw Unhandled{};
  // Pushed before the length is read, because U32 calls Need, which throws while no document is
  // open.
  ends_.push_back(bytes_.size() - 1);
  at_ = 0;
  if (U32() != bytes_.size()) throw Unhandled{};
}

void BsonPullReader::EndDocument() {
  // ends_ is empty only after NextMember has returned false for the outermost document.
  if (!ends_.empty() || at_ != bytes_.size()) throw Unhandled{};
}

void BsonPullReader::Enter() {
  const std::size_t start = at_;
  const std::uint32_t length = U32();
  // An embedded document ends before its parent's terminator, on a terminator of its own.
  if (length < 5 || length > ends_.back() - start) throw Unhandled{};
  // The length counts its own four bytes and the terminator. An empty document has length 5, so
  // one starting at 10 has its terminator at 14.
  const std::size_t end = start + length - 1;
  if (bytes_[end] != 0 || ends_.size() >= kMaxDepth) throw Unhandled{};
  ends_.push_back(end);
}

bool BsonPullReader::NextMember(std::string_view& key) {
  if (ends_.empty() || at_ > ends_.back()) throw Unhandled{};
  if (at_ == ends_.back()) {
    ++at_;  // the terminator
    ends_.pop_back();
    return false;
  }
  type_ = bytes_[at_++];
  if (type_ == 0) throw Unhandled{};  // a terminator before the declared end
  const auto* begin = bytes_.data() + at_;
  // The search stops short of the document's terminator, so a key without its own zero byte cannot
  // borrow that one.
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(begin, 0, ends_.back() - at_));
  if (!nul) throw Unhandled{};
  key =
      std::string_view(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(nul - begin));
  at_ += key.size() + 1;
  return true;
}

bool BsonPullReader::NextElement() {
  std::string_view key;  // array keys are "0", "1", ...; the full parser ignores them too
  return NextMember(key);
}

// Looks only at the type byte stored by NextMember. Walking a nested document overwrites it, so
// ask before entering.
Kind BsonPullReader::Peek() const {
  switch (type_) {
    case 0x03:
      return Kind::Object;
    case 0x04:
      return Kind::Array;
    case 0x02:
      return Kind::String;
    case 0x01:
    case 0x10:
    case 0x12:
      return Kind::Number;
    default:
      return Kind::Other;
  }
}

void BsonPullReader::EnterObject() {
  if (type_ != 0x03) throw Unhandled{};
  Enter();
}

void BsonPullReader::EnterArray() {
  if (type_ != 0x04) throw Unhandled{};
  Enter();
}

std::string_view BsonPullReader::ReadString() {
  if (type_ != 0x02) throw Unhandled{};
  const std::uint32_t length = U32();  // with the terminator
  if (length < 1) throw Unhandled{};
  Need(length);
  if (bytes_[at_ + length - 1] != 0) throw Unhandled{};
  // The length is stored with the final zero: "hi" has length 3 and gives a view of 2 characters.
  // Zero bytes inside the text are kept.
  const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + at_), length - 1);
  at_ += length;
  return s;
}

Number BsonPullReader::ReadNumber() {
  Number n;
  if (type_ == 0x01) {
    Need(8);
    std::uint64_t bits = 0;
    // Goes from the last byte down, as the value is stored lowest byte first; this works whatever
    // the byte order of the machine.
    for (int k = 7; k >= 0; --k) bits = bits << 8 | bytes_[at_ + static_cast<std::size_t>(k)];
    std::memcpy(&n.d, &bits, 8);
    at_ += 8;
    return n;
  }
  n.integer = true;
  if (type_ == 0x10) {
    n.i = static_cast<std::int32_t>(U32());
  } else if (type_ == 0x12) {
    // The two halves are read in separate statements because the low one comes first in the bytes
    // and each call moves at_.
    const std::uint64_t low = U32();
    const std::uint64_t high = U32();
    n.i = static_cast<std::int64_t>(high << 32 | low);
  } else {
    throw Unhandled{};
  }
  n.d = static_cast<double>(n.i);
  return n;
}

void BsonPullReader::Skip() {
  std::string_view key;
  switch (type_) {
    case 0x01:
    case 0x11:
    case 0x12:
      Need(8);
      at_ += 8;
      return;
    case 0x10:
      Need(4);
      at_ += 4;
      return;
    case 0x08:
      Need(1);
      at_ += 1;
      return;
    case 0x0A:
      // This type has no bytes after its key, so the cursor already stands at the next member.
      return;
    case 0x02:
      ReadString();
      return;
    case 0x03:
    case 0x04:
      Enter();
      while (NextMember(key)) Skip();
      return;
    default:
      throw Unhandled{};
  }
}

}  // namespace eng::json
