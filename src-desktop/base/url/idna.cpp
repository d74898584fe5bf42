/*
 * Converts a UTF-8 domain to ASCII through ICU's UTS #46 support. One converter is opened on first
 * use and shared by later calls. Each conversion enlarges its output buffer if ICU asks for more
 * room, then filters the reported errors before it accepts the result. Every failure, including a
 * converter that could not be opened, comes back as an empty optional.
 */
#include "url/idna.hpp"

#include <unicode/uidna.h>

#include <memory>

namespace url::detail {

namespace {

struct IdnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using IdnaPtr = std::unique_ptr<UIDNA, IdnaCloser>;

const UIDNA* shared_idna() {
  // UIDNA is immutable after creation and safe to share between threads.
  static const IdnaPtr idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    IdnaPtr created(uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
        &status));
    // A failed open is stored as null for the life of the process, so later conversions fail too
    // instead of trying to open it again.
    return U_SUCCESS(status) ? std::move(created) : IdnaPtr();
  }();
  return idna.get();
}

// Errors that only CheckHyphens or VerifyDnsLength would report; both are off.
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Also true when no error bit is set at all.
bool ends_with_ignored_error_only(const UIDNAInfo& info) { return (info.errors & ~kIgnoredErrors) == 0; }

}  // namespace

std::optional<std::string> uts46_to_ascii(std::string_view domain) {
  const UIDNA* idna = shared_idna();
  // The cap keeps sizes within ICU's int32_t lengths: for 2^28 input bytes the first buffer is
  // 2^30 + 64 bytes.
  if (idna == nullptr || domain.size() > (1U << 28)) return std::nullopt;
  // ICU treats ill-formed UTF-8 as a disallowed code point, so it fails here.
  std::string out(domain.size() * 4 + 64, '\0');
  for (;;) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    // ICU functions return at once when status already holds a failure, so each attempt needs a
    // fresh one.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                                  static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU returns the full length it needs; the extra byte leaves room for its
      // terminator.
      out.resize(static_cast<std::size_t>(length) + 1);
      continue;
    }
    if (U_FAILURE(status) || !ends_with_ignored_error_only(info)) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    for (char c : out) {
      if (static_cast<unsigned char>(c) > 0x7F) return std::nullopt;
    }
    return out;
  }
}

}  // namespace url::detail
