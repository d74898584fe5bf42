#pragma once

#include <string>
#include <string_view>

namespace url::detail {

// The percent-encode sets of the URL Standard, each a superset of the one before
// (except query/special-query/fragment which branch off the C0 control set).
enum class EncodeSet { c0_control, fragment, query, special_query, path, userinfo, component };

bool in_encode_set(unsigned char byte, EncodeSet set);

// Appends `byte` to `out`, as "%XX" when it belongs to `set`. Bytes of multi-byte
// UTF-8 sequences are always encoded, so encoding byte by byte equals encoding by
// code point.
void append_encoded(std::string& out, unsigned char byte, EncodeSet set);
void append_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// "%" followed by two hex digits becomes that byte; everything else is kept.
std::string percent_decode(std::string_view input);

bool is_ascii_hex_digit(unsigned char c);
bool is_ascii_alpha(unsigned char c);
bool is_ascii_digit(unsigned char c);

}  // namespace url::detail
