#pragma once
// Key references in label texts: a '#' followed by the longest run of word characters, found
// left to right without overlap, exactly as the pattern "#\w+" finds them in ASCII text.
//
// Word characters are the ASCII letters, digits and '_'. Bytes of UTF-8 sequences are never
// word characters, so a key ends where a non-ASCII character begins ("#scoreОчки" refers to
// "score") and a match never splits a character. Keys are ASCII by convention; a pattern with
// Unicode-aware \w would differ only on text that puts a letter of another script right after
// a key.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

constexpr bool IsKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Every reference in `text`, each with its leading '#', in order of position; views into `text`.
std::vector<std::string_view> FindKeyReferences(std::string_view text);

// Replaces every occurrence of `from` (non-empty) by `to`, left to right, never looking into
// what was put in. Returns the number of replacements.
std::size_t ReplaceAll(std::string& text, std::string_view from, std::string_view to);

}  // namespace game
