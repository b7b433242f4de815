// Typed text in UTF-8, as the terminal and the line mode read it: one strict decoder for
// both. Overlong forms, UTF-16 surrogates, code points past Unicode and stray
// continuation bytes are no characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace frontend {

struct Utf8Step {
  enum class Kind { Character, Invalid, Incomplete };
  Kind kind = Kind::Invalid;
  char32_t character = 0;  // a Character's
  // Bytes used: the character's length; 1 for Invalid (only the first byte is passed
  // over, what follows is read anew); the bytes present for Incomplete.
  size_t length = 1;
};

// The character that starts `bytes` (not empty). Incomplete: the bytes end within a
// character that can still come out valid, so a reader of a stream waits for more.
Utf8Step decode_utf8(std::string_view bytes);

}  // namespace frontend
