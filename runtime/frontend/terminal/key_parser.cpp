#include "runtime/frontend/terminal/key_parser.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "runtime/display/code_page_437.h"
#include "runtime/frontend/utf8.h"
#include "runtime/frontend/terminal/key_sequences.h"

namespace frontend::terminal {

namespace {

constexpr uint8_t kEsc = 0x1B;
// Longer parameter strings are no key a terminal sends; dropping them bounds what waits.
constexpr size_t kLongestParameters = 16;
// xterm's modifier parameter is 1 + these bits.
constexpr int kXtermShift = 1, kXtermAlt = 2, kXtermCtrl = 4, kXtermMeta = 8;

// Overlong: parameters past the limit; they and the rest of their sequence are dropped
// as they come.
enum class Step { Key, Dropped, NeedMore, Overlong };

struct Parsed {
  Step step = Step::Dropped;
  size_t used = 0;
  rt::KeyEvent key{};
};

Parsed key_of(size_t used, rt::KeyEvent key) { return {Step::Key, used, key}; }
Parsed dropped(size_t used) { return {Step::Dropped, used, {}}; }
Parsed need_more() { return {Step::NeedMore, 0, {}}; }
// What waits cannot grow into a key any more once nothing else comes.
Parsed cut(size_t size, bool final) { return final ? dropped(size) : need_more(); }

uint8_t byte_at(std::string_view in, size_t i) { return static_cast<uint8_t>(in[i]); }

constexpr uint8_t kLastControlLetter = 26;  // Ctrl+Z

// A single byte below 128: the key whose character it is. Control characters are the
// Ctrl+letter (or Ctrl+symbol) that types them, except the keys that send them.
rt::KeyEvent ascii_key(uint8_t b) {
  switch (b) {
    case '\r':
    case '\n': return typed(rt::keys::kEnter);
    case 127:
    case '\b': return typed(rt::keys::kBackspace);
    case '\t': return typed(rt::keys::kTab);
    default: break;
  }
  if (b >= 1 && b <= kLastControlLetter) return typed(static_cast<char>('a' + b - 1), rt::kModifierCtrl);
  if (b < 32) return typed(rt::character_key(b), rt::kModifierCtrl);
  return typed(static_cast<char>(b));
}

// A byte of 128 or more begins a UTF-8 character: its code page 437 code, if it has one.
Parsed parse_utf8(std::string_view in, bool final) {
  const Utf8Step step = decode_utf8(in);
  if (step.kind == Utf8Step::Kind::Incomplete) return cut(in.size(), final);
  if (step.kind == Utf8Step::Kind::Invalid) return dropped(step.length);
  const int32_t code = code_page_437_code(step.character);
  if (code == 0) return dropped(step.length);
  return key_of(step.length, typed(rt::character_key(static_cast<uint8_t>(code))));
}

Parsed parse_plain(std::string_view in, bool final) {
  const uint8_t b = byte_at(in, 0);
  if (b < 0x80) return key_of(1, ascii_key(b));
  return parse_utf8(in, final);
}

// "a;b" as at most two numbers (an empty one is absent); nullopt for anything else
// (private markers, intermediates, more numbers): no key of ours.
struct Parameters {
  std::optional<int> first;
  std::optional<int> second;
};

std::optional<int> number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

std::optional<Parameters> parameters(std::string_view text) {
  if (std::count(text.begin(), text.end(), ';') > 1) return std::nullopt;
  const size_t semicolon = text.find(';');
  Parameters p;
  p.first = number(text.substr(0, semicolon));
  if (semicolon != std::string_view::npos) p.second = number(text.substr(semicolon + 1));
  if (p.first.value_or(0) < 0 || p.second.value_or(0) < 0) return std::nullopt;
  return p;
}

uint32_t xterm_modifiers(std::optional<int> parameter) {
  if (!parameter || *parameter < 1) return 0;
  const int bits = *parameter - 1;
  uint32_t modifiers = 0;
  if (bits & kXtermShift) modifiers |= rt::kModifierShift;
  if (bits & (kXtermAlt | kXtermMeta)) modifiers |= rt::kModifierAlt;
  if (bits & kXtermCtrl) modifiers |= rt::kModifierCtrl;
  return modifiers;
}

std::optional<rt::KeyEvent> numbered_key(std::optional<int> number) {
  if (!number) return std::nullopt;
  for (const NumberedKey& k : kNumberedKeys)
    if (k.number == *number) return typed(k.key);
  return std::nullopt;
}

std::optional<rt::KeyEvent> letter_key(char letter, bool after_csi) {
  for (const LetterKey& k : kLetterKeys)
    if (k.letter == letter && (after_csi ? k.after_csi : k.after_ss3)) return k.key;
  return std::nullopt;
}

// The key of a whole sequence: its parameters and final byte. In ESC [ the modifier is
// the second number ("1;5A"); in ESC O, as older xterms send it, the last ("5A").
std::optional<rt::KeyEvent> sequence_key(std::string_view text, char final_byte, bool after_csi) {
  const std::optional<Parameters> p = parameters(text);
  if (!p) return std::nullopt;
  std::optional<rt::KeyEvent> key = final_byte == '~' && after_csi ? numbered_key(p->first)
                                                               : letter_key(final_byte, after_csi);
  if (!key) return std::nullopt;
  const std::optional<int> modifier = after_csi || p->second ? p->second : p->first;
  key->modifiers = key->modifiers.value_or(0) | xterm_modifiers(modifier);
  return key;
}

bool is_final_byte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool is_parameter_byte(uint8_t b) { return b >= 0x20 && b <= 0x3F; }

// ESC [ or ESC O, then parameter bytes up to a final byte.
Parsed parse_sequence(std::string_view in, bool final) {
  const bool after_csi = in[1] == '[';
  if (in.size() == 2) return final ? key_of(2, typed(in[1], rt::kModifierAlt)) : need_more();
  size_t i = 2;
  while (i < in.size() && is_parameter_byte(byte_at(in, i))) ++i;
  if (i - 2 > kLongestParameters) return {Step::Overlong, i, {}};
  if (i == in.size()) return cut(in.size(), final);
  // A byte that cannot end a sequence ends it unread: it may be a key of its own.
  if (!is_final_byte(byte_at(in, i))) return dropped(i);
  const std::optional<rt::KeyEvent> key = sequence_key(in.substr(2, i - 2), in[i], after_csi);
  return key ? key_of(i + 1, *key) : dropped(i + 1);
}

// The Linux console's F1-F5: ESC [ [ letter.
Parsed parse_linux_console(std::string_view in, bool final) {
  if (in.size() == 3) return cut(3, final);
  const uint8_t letter = byte_at(in, 3);
  if (!is_final_byte(letter)) return dropped(3);
  if (letter < kLinuxConsoleFirstF || letter > kLinuxConsoleLastF) return dropped(4);
  return key_of(4, typed(rt::function_key(1 + letter - kLinuxConsoleFirstF)));
}

// ESC and a key: Alt with that key.
Parsed parse_alt(std::string_view in, bool final) {
  Parsed next = parse_plain(in.substr(1), final);
  if (next.step == Step::NeedMore) return next;
  next.used += 1;
  next.key.modifiers = next.key.modifiers.value_or(0) | rt::kModifierAlt;
  return next;
}

Parsed parse_escape(std::string_view in, bool final) {
  if (in.size() == 1) return final ? key_of(1, typed(rt::keys::kEscape)) : need_more();
  const uint8_t next = byte_at(in, 1);
  if (next == kEsc) return key_of(1, typed(rt::keys::kEscape));  // the second begins anew
  if (next == '[' && in.size() > 2 && in[2] == '[') return parse_linux_console(in, final);
  if (next == '[' || next == 'O') return parse_sequence(in, final);
  return parse_alt(in, final);
}

Parsed parse_one(std::string_view in, bool final) {
  if (byte_at(in, 0) == kEsc) return parse_escape(in, final);
  return parse_plain(in, final);
}

}  // namespace

int32_t code_page_437_code(char32_t unicode) {
  constexpr int32_t kFirstNonAscii = 128;
  for (int32_t code = kFirstNonAscii; code < static_cast<int32_t>(rt::kCodePage437.size()); ++code)
    if (rt::kCodePage437[code] == unicode) return code;
  return 0;
}

void KeyParser::parse(bool final, std::vector<rt::KeyEvent>& keys) {
  const std::string_view in(pending_);
  size_t at = 0;
  while (at < in.size()) {
    if (discarding_) {
      // The rest of an overlong sequence: up to its final byte, or to a byte that
      // cannot be part of it (read anew).
      const uint8_t b = byte_at(in, at);
      if (is_parameter_byte(b) || is_final_byte(b)) ++at;
      discarding_ = is_parameter_byte(b);
      continue;
    }
    const Parsed parsed = parse_one(in.substr(at), final);
    if (parsed.step == Step::NeedMore) break;
    if (parsed.step == Step::Key) keys.push_back(parsed.key);
    if (parsed.step == Step::Overlong) discarding_ = true;
    at += parsed.used;
  }
  pending_.erase(0, at);
  if (final) discarding_ = false;
}

void KeyParser::feed(std::string_view bytes, std::vector<rt::KeyEvent>& keys) {
  pending_.append(bytes);
  parse(false, keys);
}

void KeyParser::flush(std::vector<rt::KeyEvent>& keys) { parse(true, keys); }

}  // namespace frontend::terminal
