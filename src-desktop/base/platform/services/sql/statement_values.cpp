/*
 * Translates between JSON values and SQLite's column types in both directions. On the way in,
 * bind_parameters walks the statement's placeholders, turns each name into a position in the JSON
 * array and lets bind_value pick the SQLite call for that value's type. On the way out, read_row
 * copies the current row into a JSON object. Bound and returned data are copied, so neither side
 * depends on the other's buffers afterwards.
 */
#include "platform/services/sql/statement_values.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sql {
namespace {

using nlohmann::json;

// N of a "$N" placeholder, or 0 when the name has another form.
std::size_t placeholder_number(const char* name) {
  // Demanding 1 to 9 as the first digit refuses "$0" and "$01", which keeps 0 free as the "not a
  // number" answer. For a bare "$" the terminator is read here and fails the same test.
  if (name == nullptr || name[0] != '$' || name[1] < '1' || name[1] > '9') return 0;
  const std::string_view digits(name + 1);
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole name must be digits: "$12" gives 12, while "$1a" stops early and a number too large
  // for size_t reports an error; both give 0.
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return number;
}

Result<std::vector<std::uint8_t>> blob_of(const json& array, const std::string& placeholder) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(array.size());
  for (const auto& element : array) {
    // Unsigned numbers count as integers here too. One above the int64 range turns negative in the
    // conversion and so fails the lower bound.
    if (!element.is_number_integer() || element.get<std::int64_t>() < 0 || element.get<std::int64_t>() > 255) {
      return make_error("value for " + placeholder + " is an array that is not a list of bytes (0..255)");
    }
    bytes.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
  }
  return bytes;
}

Result<void> check(int status, sqlite3_stmt* statement) {
  if (status == SQLITE_OK) return {};
  // The message belongs to the connection and describes its latest failure, so it is read before
  // any other SQLite call is made there.
  return make_error(sqlite3_errmsg(sqlite3_db_handle(statement)));
}

Result<void> bind_value(sqlite3_stmt* statement, int index, const json& value, const std::string& placeholder) {
  switch (value.type()) {
    case json::value_t::null:
      return check(sqlite3_bind_null(statement, index), statement);
    case json::value_t::boolean:
      return check(sqlite3_bind_int64(statement, index, value.get<bool>() ? 1 : 0), statement);
    case json::value_t::number_integer:
      return check(sqlite3_bind_int64(statement, index, value.get<std::int64_t>()), statement);
    case json::value_t::number_unsigned:
      // SQLite integers are signed 64-bit. 9223372036854775807 still fits; one more would wrap to
      // a negative number, so it is refused.
      if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return make_error("value for " + placeholder + " does not fit a 64-bit integer");
      }
      return check(sqlite3_bind_int64(statement, index, value.get<std::int64_t>()), statement);
    case json::value_t::number_float:
      return check(sqlite3_bind_double(statement, index, value.get<double>()), statement);
    case json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      // The explicit length keeps text with embedded zero bytes whole, and SQLITE_TRANSIENT makes
      // SQLite copy it before the call returns.
      return check(sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
                   statement);
    }
    case json::value_t::array: {
      auto bytes = blob_of(value, placeholder);
      if (!bytes) return Error{bytes.error()};
      // A null pointer would bind NULL, so an empty list binds a zero-length blob explicitly.
      if (bytes.value().empty()) return check(sqlite3_bind_zeroblob(statement, index, 0), statement);
      // SQLITE_TRANSIENT is required here: the byte vector is a local that is destroyed on return,
      // before the statement is stepped.
      return check(sqlite3_bind_blob64(statement, index, bytes.value().data(), bytes.value().size(), SQLITE_TRANSIENT),
                   statement);
    }
    case json::value_t::binary: {
      const auto& bytes = value.get_binary();
      if (bytes.empty()) return check(sqlite3_bind_zeroblob(statement, index, 0), statement);
      return check(sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT), statement);
    }
    default:
      return make_error("value for " + placeholder + " cannot be stored: " + std::string(value.type_name()));
  }
}

}  // namespace

// SQLite numbers named placeholders by first appearance, and a repeated name shares one index. In
// "SELECT $2, $1, $2" index 1 is "$2" and index 2 is "$1", so the position in params comes from
// the name, not from the index. Values bound before a refusal stay bound on the statement.
Result<void> bind_parameters(sqlite3_stmt* statement, const json& params) {
  if (!params.is_null() && !params.is_array()) return make_error("statement parameters must be an array");
  const std::size_t given = params.is_array() ? params.size() : 0;

  const int count = sqlite3_bind_parameter_count(statement);
  std::size_t highest = 0;
  for (int index = 1; index <= count; ++index) {
    const char* name = sqlite3_bind_parameter_name(statement, index);
    const std::size_t number = placeholder_number(name);
    if (number == 0) {
      return make_error("unsupported placeholder " + std::string(name != nullptr ? name : "?") +
                        "; write parameters as $1, $2, ...");
    }
    // The name cannot be null here, because a null name yields 0 and has already returned.
    const std::string placeholder = std::string(name);
    if (number > given) {
      return make_error("no value for " + placeholder + " (" + std::to_string(given) + " given)");
    }
    if (auto bound = bind_value(statement, index, params[number - 1], placeholder); !bound) {
      return bound;
    }
    highest = std::max(highest, number);
  }
  // With values [1, 2] and only $1 in the SQL, given is 2 and highest is 1, so the call is
  // refused. A highest of 0 means there are no placeholders and gets its own wording.
  if (given > highest && highest == 0) {
    return make_error("the statement takes no parameters but " + std::to_string(given) + " values were given");
  }
  if (given > highest) {
    return make_error(std::to_string(given) + " values given but the statement uses parameters up to $" +
                      std::to_string(highest));
  }
  return {};
}

// Needs a statement whose last step produced a row. When two columns share a name, the later one
// overwrites the earlier, so such queries need aliases.
json read_row(sqlite3_stmt* statement) {
  json row = json::object();
  const int columns = sqlite3_column_count(statement);
  for (int column = 0; column < columns; ++column) {
    const char* name = sqlite3_column_name(statement, column);
    json& cell = row[name != nullptr ? name : ""];
    switch (sqlite3_column_type(statement, column)) {
      case SQLITE_INTEGER:
        cell = static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
        break;
      case SQLITE_FLOAT:
        cell = sqlite3_column_double(statement, column);
        break;
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // The byte count is asked for after the text, so it measures the UTF-8 form just produced.
        // The copy is needed because SQLite's pointer lasts only until the next step.
        cell = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        break;
      }
      case SQLITE_BLOB: {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        // SQLite returns a null pointer for a zero-length blob, so that case builds an empty
        // vector without touching the pointer. binary_t keeps the value binary instead of an array
        // of numbers.
        cell = json::binary_t(size == 0 ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(bytes, bytes + size));
        break;
      }
      default:
        cell = nullptr;
        break;
    }
  }
  return row;
}

}  // namespace platform::sql
