// The plain conversions on byte buffers. The StringValue forms live in
// number_text_strings.cpp so that these can be tested and fuzzed without string storage.
#include "runtime/strings/number_text.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/strings/extended_precision.h"

namespace rt {

namespace {

// 2^63, the smallest magnitude an int64_t cannot hold; it serves as the exclusive bound before
// every cast of a rounded value to int64_t.
constexpr long double kTwoTo63 = 9223372036854775808.0L;

// A value written printf-style in scientific form with a fixed count of significant digits.
struct Scientific {
  char sign;          // ' ' or '-'
  char digits[20];    // the significant digits, not terminated
  int count;
  int exponent;
};

// Reads the snprintf output by position. The space flag puts ' ' or '-' at buffer[0], the first
// digit at buffer[1] and the point at buffer[2], then significant-1 digits, then 'E' and a signed
// exponent that atoi reads. The shown callers pass 7, 15 or 16, so a point is always printed. For
// example, 1234.56 with 4 digits prints ' 1.235E+03', giving digits 1235 and exponent 3.
Scientific scientific_form(double value, int significant) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "% .*E", significant - 1, value);
  Scientific s{};
  s.sign = buffer[0];
  s.count = significant;
  s.digits[0] = buffer[1];
  std::memcpy(s.digits + 1, buffer + 3, static_cast<size_t>(significant - 1));
  s.exponent = std::atoi(buffer + 3 + (significant - 1) + 1);
  return s;
}

// Digits left after dropping trailing zeros; 0 when every digit is zero.
int significant_count(const Scientific& s) {
  // For example, digits 1500000 with count 7 give 2.
  int d = s.count;
  while (d > 0 && s.digits[d - 1] == '0') --d;
  return d;
}

// The space flag gives non-negatives a leading ' ', so text[1] is the first digit for both signs.
std::string fixed_text(double value, int decimals) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "% .*f", decimals, value);
  std::string text(buffer);
  // A zero integer part shows no digit: ' .5', '-.25'.
  if (text.size() > 2 && text[1] == '0' && text[2] == '.') text.erase(1, 1);
  return text;
}

// Writes the sign, the first digit, a point only when more digits follow, then the letter, the
// exponent's sign and at least two exponent digits. For example, digits 125 with d 3, exponent -4
// and 'E' give ' 1.25E-04'.
std::string scientific_text(const Scientific& s, int d, char letter) {
  std::string text(1, s.sign);
  text += s.digits[0];
  if (d > 1) {
    text += '.';
    text.append(s.digits + 1, static_cast<size_t>(d - 1));
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "%c%c%02d", letter, s.exponent < 0 ? '-' : '+',
                std::abs(s.exponent));
  return text + exponent;
}

// Infinity and not-a-number have no digits to lay out; they show printf's words.
std::string non_finite_text(double value) {
  // signbit is used for NaN because every comparison with NaN is false.
  if (std::isnan(value)) return std::signbit(value) ? "-NAN" : " NAN";
  return value < 0 ? "-INF" : " INF";
}

// Chooses between fixed and scientific layout for one precision; letter is the exponent letter of
// scientific text.
struct FloatStyle {
  int significant;
  char letter;
  int fixed_max_exponent;  // fixed notation needs E <= this
  int fixed_min_gap;       // ... and E - D >= this
};

// D is the count of digits left after trailing zeros, E the decimal exponent. For single (6, -8),
// 0.00012 has D 2 and E -4, so E - D is -6 and the value prints fixed with max(0, 2+4-1) = 5
// decimals as ' .00012'. 1234567 has E 6 and prints fixed; 12345678 has E 7 and prints '
// 1.234568E+07'.
std::string float_text(double value, const Scientific& s, const FloatStyle& style) {
  int d = significant_count(s);
  // Zero and negative zero both have an all-zero digit run and print without a sign.
  if (d == 0) return " 0";
  int e = s.exponent;
  if (e <= style.fixed_max_exponent && e - d >= style.fixed_min_gap) {
    return fixed_text(value, std::max(0, d - e - 1));
  }
  return scientific_text(s, d, style.letter);
}

// Rounds to an integer and returns false, leaving out as it was, for NaN and for magnitudes of
// 2^63 or more. Non-negative values get no leading zeros, and 0 gives "0". For negative values, -1
// in hex is FFFFFFFF (32 bits, 8 digits), while -2^40 needs 64 bits and gives 16 hex or 22 octal
// digits.
bool radix_text(long double value, int bits_per_digit, std::string& out) {
  long double rounded = std::rintl(round_to_x87(value));
  if (!(std::fabs(rounded) < kTwoTo63)) return false;
  int64_t n = static_cast<int64_t>(rounded);
  uint64_t bits = static_cast<uint64_t>(n);
  int width = 0;  // 0: significant digits only
  if (n < 0) {
    // Negative values keep the two's complement digits of the narrowest width that holds them.
    int value_bits = n >= INT32_MIN ? 32 : 64;
    if (value_bits == 32) bits &= 0xFFFFFFFFu;
    width = (value_bits + bits_per_digit - 1) / bits_per_digit;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const uint64_t mask = (uint64_t{1} << bits_per_digit) - 1;
  char buffer[24];
  int used = 0;
  // A do-while, so zero still yields one digit.
  do {
    buffer[used++] = kDigits[bits & mask];
    bits >>= bits_per_digit;
  } while ((width == 0 && bits != 0) || (width != 0 && used < width));
  out.assign(buffer, static_cast<size_t>(used));
  std::reverse(out.begin(), out.end());
  return true;
}

bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

// Returns -1 both for non-digits and for digits not below base, so '8' ends an octal scan.
int digit_value(uint8_t c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v < base ? v : -1;
}

// '&H' / '&O' digits after the '&' at index amp. Reads as signed two's complement.
bytes::NumberScan scan_radix(const uint8_t* s, size_t n, size_t amp) {
  bytes::NumberScan zero{0.0L, false};
  // At most one byte after the '&' cannot hold both a letter and a digit, so '&H' alone is 0.
  if (n - amp - 1 < 2) return zero;
  size_t i = amp + 1;
  while (i < n && is_blank(s[i])) ++i;
  if (i == n) return zero;
  int base = 0;
  if (s[i] == 'H' || s[i] == 'h') base = 16;
  else if (s[i] == 'O' || s[i] == 'o') base = 8;
  else return zero;
  const int max_digits = base == 16 ? 16 : 22;
  uint64_t bits = 0;
  int significant = 0;
  int first = 0;
  for (++i; i < n; ++i) {
    if (is_blank(s[i])) continue;
    int d = digit_value(s[i], base);
    if (d < 0) break;
    if (significant == 0 && d == 0) continue;
    if (significant == 0) first = d;
    ++significant;
    // The 22nd octal digit holds only the 64th bit.
    if (significant > max_digits || (base == 8 && significant == 22 && first > 1)) {
      return {0.0L, true};
    }
    bits = bits * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return {static_cast<long double>(static_cast<int64_t>(bits)), false};
}

// Significant mantissa digits kept for the floating conversion; further integer digits only
// move the exponent, further fraction digits are dropped.
constexpr size_t kMaxMantissaDigits = 1024;
// Only digits after the exponent's leading zeros count toward this limit; a further digit ends the
// scan, so the int64 exponent cannot overflow.
constexpr int kMaxExponentDigits = 18;
constexpr int kMaxExactIntegerDigits = 19;  // 10^19 - 1 < 2^64
constexpr int64_t kExponentClamp = 100000;  // far beyond every extended value

// Filled byte by byte through take_decimal_byte and read once by decimal_value.
struct DecimalScan {
  bool negative = false;
  bool exponent_negative = false;
  std::string mantissa;       // significant digits
  int64_t integer_digits = 0; // significant digits before the point, dropped ones included
  // Zeros between the point and the first significant digit.
  int64_t leading_fraction_zeros = 0;
  // Every digit after the point, zeros included, so '1.0' is not treated as a plain integer.
  int64_t fraction_digits = 0;
  int64_t exponent = 0;
  int exponent_digits = 0;
  uint64_t integer_value = 0; // exact while integer_digits <= 19
};

enum class ScanState { Start, Integer, Fraction, ExponentMark, ExponentDigits };

// Leading zeros before or after the point are skipped. '007.5' keeps mantissa '75' with
// integer_digits 1, and '0.0025' keeps '25' with leading_fraction_zeros 2.
void take_mantissa_digit(DecimalScan& scan, uint8_t c, bool in_fraction) {
  if (in_fraction) ++scan.fraction_digits;
  if (scan.mantissa.empty() && c == '0') {
    if (in_fraction) ++scan.leading_fraction_zeros;
    return;
  }
  if (!in_fraction) {
    ++scan.integer_digits;
    // integer_value stops growing after 19 digits; decimal_value reads it only up to that count.
    if (scan.integer_digits <= kMaxExactIntegerDigits) {
      scan.integer_value = scan.integer_value * 10 + static_cast<uint64_t>(c - '0');
    }
  }
  if (scan.mantissa.size() < kMaxMantissaDigits) scan.mantissa += static_cast<char>(c);
}

// Returns false when the byte ends the scan.
bool take_decimal_byte(DecimalScan& scan, ScanState& state, uint8_t c) {
  const bool digit = c >= '0' && c <= '9';
  const bool exponent_mark = c == 'E' || c == 'e' || c == 'D' || c == 'd';
  switch (state) {
    case ScanState::Start:
    case ScanState::Integer:
      if (digit) {
        take_mantissa_digit(scan, c, false);
        state = ScanState::Integer;
      } else if (state == ScanState::Start && (c == '+' || c == '-')) {
        scan.negative = c == '-';
        state = ScanState::Integer;
      } else if (c == '.') {
        state = ScanState::Fraction;
      } else if (exponent_mark) {
        state = ScanState::ExponentMark;
      } else {
        return false;
      }
      return true;
    case ScanState::Fraction:
      if (digit) take_mantissa_digit(scan, c, true);
      else if (exponent_mark) state = ScanState::ExponentMark;
      else return false;
      return true;
    case ScanState::ExponentMark:
    case ScanState::ExponentDigits:
      if (state == ScanState::ExponentMark && (c == '+' || c == '-')) {
        scan.exponent_negative = c == '-';
        state = ScanState::ExponentDigits;
        return true;
      }
      if (!digit) return false;
      state = ScanState::ExponentDigits;
      // Leading exponent zeros use none of the 18-digit allowance.
      if (scan.exponent_digits == 0 && c == '0') return true;
      if (scan.exponent_digits == kMaxExponentDigits) return false;
      ++scan.exponent_digits;
      scan.exponent = scan.exponent * 10 + (c - '0');
      return true;
  }
  return false;
}

// No significant digit gives 0. A plain integer of at most 19 digits converts exactly from
// integer_value. Every other input is rebuilt as 'd.ddd' followed by E and power, the decimal
// power of the first significant digit plus the written exponent, for strtold. For example,
// '0.0025e3' gives first_digit_power -3, power 0 and text '2.5E0'.
long double decimal_value(const DecimalScan& scan) {
  if (scan.mantissa.empty()) return 0.0L;
  if (scan.fraction_digits == 0 && scan.exponent == 0 &&
      scan.integer_digits <= kMaxExactIntegerDigits) {
    long double v = static_cast<long double>(scan.integer_value);
    return scan.negative ? -v : v;
  }
  int64_t first_digit_power = scan.integer_digits > 0 ? scan.integer_digits - 1
                                                      : -(scan.leading_fraction_zeros + 1);
  int64_t power = first_digit_power + (scan.exponent_negative ? -scan.exponent : scan.exponent);
  // Keeps the exponent text short; strtold still under- or overflows at these magnitudes.
  power = std::clamp(power, -kExponentClamp, kExponentClamp);
  std::string text;
  text.reserve(scan.mantissa.size() + 32);
  if (scan.negative) text += '-';
  text += scan.mantissa[0];
  text += '.';
  text.append(scan.mantissa, 1, std::string::npos);
  text += 'E';
  text += std::to_string(power);
  return round_to_x87(std::strtold(text.c_str(), nullptr));
}

}  // namespace

namespace bytes {

// The space flag gives non-negatives a leading space and negatives a '-'.
std::string int64_to_text(int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "% " PRId64, value);
  return buffer;
}

std::string uint64_to_text(uint64_t value) {
  char buffer[32];
  // The space is written literally, because the space flag applies only to signed conversions.
  std::snprintf(buffer, sizeof buffer, " %" PRIu64, value);
  return buffer;
}

std::string single_to_text(float value) {
  double wide = value;
  if (!std::isfinite(wide)) return non_finite_text(wide);
  // float widens to double exactly; 7 significant digits with exponent letter E.
  return float_text(wide, scientific_form(wide, 7), FloatStyle{7, 'E', 6, -8});
}

std::string double_to_text(double value) {
  if (!std::isfinite(value)) return non_finite_text(value);
  Scientific s = scientific_form(value, 16);
  if (s.digits[15] == '9') {
    // A 16th digit of 9 is binary noise of a shorter decimal: 434.99999999999994 shows 435.
    s = scientific_form(value, 15);
    // 15 digits plus a '0' at index 15 keep count 16, so significant_count drops that zero along
    // with any others.
    s.digits[15] = '0';
    s.count = 16;
  }
  return float_text(value, s, FloatStyle{16, 'D', 15, -17});
}

bool octal_text(long double value, std::string& out) { return radix_text(value, 3, out); }

bool hex_text(long double value, std::string& out) { return radix_text(value, 4, out); }

// After leading blanks, an '&' selects the radix scan. Otherwise the decimal scan skips blanks
// anywhere and stops at the first byte it rejects, so '1 2' reads as 12 and '12abc' as 12. A null
// pointer or text without digits gives 0.
NumberScan text_to_number(const uint8_t* text, size_t length) {
  if (text == nullptr) return {0.0L, false};
  size_t i = 0;
  while (i < length && is_blank(text[i])) ++i;
  if (i < length && text[i] == '&') return scan_radix(text, length, i);
  DecimalScan scan;
  ScanState state = ScanState::Start;
  for (; i < length; ++i) {
    if (is_blank(text[i])) continue;
    if (!take_decimal_byte(scan, state, text[i])) break;
  }
  return {decimal_value(scan), false};
}

}  // namespace bytes

int32_t round_to_int32(double value) {
  double rounded = std::rint(value);
  // The negated range test is also true for NaN, so NaN and out-of-range values both give
  // INT32_MIN.
  if (!(rounded >= -2147483648.0 && rounded < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

int64_t round_to_int64(long double value) {
  long double rounded = std::rintl(round_to_x87(value));
  // Out-of-range values and NaN give INT64_MIN.
  if (!(rounded >= -kTwoTo63 && rounded < kTwoTo63)) return INT64_MIN;
  return static_cast<int64_t>(rounded);
}

}  // namespace rt
