#include "url/host.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "url/idna.hpp"
#include "url/percent_encode.hpp"

namespace url::detail {

namespace {

// '%' is left out because opaque hosts may keep their percent escapes; the domain check below adds
// it.
bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// Applied after percent-decoding, so a '%' found here is a literal one, for example from %25.
bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Empty parts are kept: "a..b" gives three, and empty input gives one. The result is never empty,
// so callers may use back(). The views point into `input`, which has to outlive them.
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// An IPv4 number; values past 2^32 are clamped, which is enough to reject them.
std::optional<uint64_t> parse_ipv4_number(std::string_view input) {
  // An empty part is not a number, but a bare "0x" is: with its prefix removed, the loop has
  // nothing to read and the value stays 0.
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    // A leading zero means octal, so "010" is 8, while "08" fails the radix check below.
    input.remove_prefix(1);
    radix = 8;
  }
  uint64_t value = 0;
  for (char ch : input) {
    const auto c = static_cast<unsigned char>(ch);
    unsigned digit = 0;
    if (is_ascii_digit(c)) {
      digit = c - '0';
    } else if (radix == 16 && is_ascii_hex_digit(c)) {
      digit = (c | 0x20) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    if (digit >= radix) return std::nullopt;
    value = value * radix + digit;
    // Clamping at every step keeps the next multiplication by up to 16 within 64 bits, however
    // long the input is.
    if (value > (uint64_t{1} << 33)) value = uint64_t{1} << 33;
  }
  return value;
}

bool ends_in_a_number(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty()) {
    bool all_digits = true;
    for (char c : last) all_digits = all_digits && is_ascii_digit(static_cast<unsigned char>(c));
    if (all_digits) return true;
  }
  return parse_ipv4_number(last).has_value();
}

platform::Result<std::string> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  // Drops the same single trailing dot that ends_in_a_number ignores.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return platform::make_error("invalid IPv4 address: too many parts");
  std::vector<uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return platform::make_error("invalid IPv4 address: non-numeric part");
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return platform::make_error("invalid IPv4 address: part out of range");
  }
  // The last part fills all the bytes the earlier parts leave. With four parts its limit is 256,
  // with two 2^24, with one 2^32.
  const uint64_t last_limit = uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= last_limit) return platform::make_error("invalid IPv4 address: part out of range");
  uint64_t address = numbers.back();
  // For 127.1 this adds 127 << 24 to 1, giving 2130706433, which is written below as 127.0.0.1.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));

  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift > 0) out.push_back('.');
  }
  return out;
}

// The caller must have checked that c is a hex digit. Setting bit 0x20 folds upper case into lower
// case, so 'F' gives 15.
int hex_digit_value(unsigned char c) {
  if (is_ascii_digit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Takes the text between the brackets. `p` is the read position, `piece` the next slot to fill,
// and `compress` the slot just after the gap left by "::".
platform::Result<std::array<uint16_t, 8>> parse_ipv6_pieces(std::string_view input) {
  const auto fail = [](const char* why) { return platform::make_error(std::string("invalid IPv6 address: ") + why); };
  std::array<uint16_t, 8> address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  // Returns -1 past the end, so the code can look ahead without bounds checks. The cast keeps
  // bytes above 0x7F from turning negative and being taken for the end.
  const auto at = [&](std::size_t i) -> int { return i < input.size() ? static_cast<unsigned char>(input[i]) : -1; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return fail("leading single colon");
    p += 2;
    // The gap takes up one slot itself, so "::" stands for at least one zero piece.
    compress = ++piece;
  }
  while (at(p) != -1) {
    if (piece == 8) return fail("too many pieces");
    // The colon after a piece is consumed together with that piece, so one met here is the second
    // half of "::".
    if (at(p) == ':') {
      if (compress) return fail("multiple compressions");
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && at(p) != -1 && is_ascii_hex_digit(static_cast<unsigned char>(at(p)))) {
      value = value * 0x10 + static_cast<unsigned>(hex_digit_value(static_cast<unsigned char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return fail("empty IPv4 part");
      // The digits just read as hex belong to a decimal number, so step back and read them again.
      p -= static_cast<std::size_t>(length);
      // The IPv4 part fills two slots, so it can start at slot 6 at the latest.
      if (piece > 6) return fail("IPv4 part too late");
      int numbers_seen = 0;
      while (at(p) != -1) {
        // -1 means no digit read yet. This lets a single 0 pass while "01" is refused.
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return fail("bad IPv4 part");
          }
        }
        if (at(p) == -1 || !is_ascii_digit(static_cast<unsigned char>(at(p)))) return fail("bad IPv4 part");
        while (at(p) != -1 && is_ascii_digit(static_cast<unsigned char>(at(p)))) {
          const int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return fail("bad IPv4 part");
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return fail("IPv4 part out of range");
          ++p;
        }
        // Two numbers share one slot: 192.168 becomes 192 * 256 + 168, or 0xC0A8.
        address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return fail("too few IPv4 parts");
      // An IPv4 part ends the address, and its slots are already filled, so the store below must
      // be skipped.
      break;
    }
    if (at(p) == ':') {
      ++p;
      // "1:" fails here, whereas "1::" goes on because another colon follows.
      if (at(p) == -1) return fail("trailing colon");
    } else if (at(p) != -1) {
      return fail("invalid code point");
    }
    address[piece] = static_cast<uint16_t>(value);
    ++piece;
  }
  if (compress) {
    // Moves the pieces after the gap to the end, last one first. For "1::2" the 2 was stored in
    // slot 2; one swap puts it in slot 7 and leaves zeros between.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return fail("too few pieces");
  }
  return address;
}

std::string serialize_ipv6(const std::array<uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces is compressed.
  std::optional<std::size_t> compress;
  // Starting at 1 rules out a single zero, and the strict comparison below keeps the first of
  // equal runs: 1:0:0:2:0:0:3:4 becomes 1::2:0:0:3:4.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_length) {
      best_length = j - i;
      compress = i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      // Later in the address the previous piece has already written one colon, so a single one
      // completes the "::".
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (address[i] >> shift) & 0xF;
      // Leading zeros are dropped, but the last digit is always written, so 0x00a0 gives "a0" and
      // 0 gives "0".
      if (leading && digit == 0 && shift > 0) continue;
      leading = false;
      out.push_back(kHex[digit]);
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
  return out;
}

// The input is neither decoded nor lower-cased, and empty input gives an empty host.
platform::Result<std::string> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return platform::make_error("invalid host: forbidden code point");
    }
  }
  std::string out;
  append_encoded(out, input, EncodeSet::c0_control);
  return out;
}

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  }
  return true;
}

std::string ascii_lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
  }
  return out;
}

}  // namespace

platform::Result<std::string> domain_to_ascii(std::string_view domain) {
  // An all-ASCII domain is only lower-cased, so an ASCII label that is not valid
  // Punycode (or fails IDNA validation) is passed through as browsers do.
  std::optional<std::string> ascii = is_ascii(domain) ? std::optional(ascii_lowercase(domain)) : uts46_to_ascii(domain);
  if (!ascii) return platform::make_error("invalid international domain name");
  if (ascii->empty()) return platform::make_error("empty host");
  // Checked on the converted text because Unicode mapping can produce ASCII delimiters: the
  // fullwidth slash U+FF0F maps to '/'.
  for (char c : *ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return platform::make_error("invalid domain character");
    }
  }
  return std::move(*ascii);
}

platform::Result<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return platform::make_error("invalid IPv6 address: unclosed");
    auto pieces = parse_ipv6_pieces(input.substr(1, input.size() - 2));
    if (!pieces) return platform::make_error(pieces.error());
    return serialize_ipv6(pieces.value());
  }
  if (is_opaque) return parse_opaque_host(input);
  // Decoding comes first, so escaped characters meet the same checks as plain ones: %41 ends up as
  // "a", and %2F is refused as a slash.
  auto ascii = domain_to_ascii(percent_decode(input));
  if (!ascii) return ascii;
  if (ends_in_a_number(ascii.value())) return parse_ipv4(ascii.value());
  return ascii;
}

}  // namespace url::detail
