/*
 * Turns image bytes from the page into validated RGBA pixels. An encoded image passes a chain of
 * checks, cheapest first: encoded length, signature, header dimensions, side limit and memory
 * budget. Only then does gdk-pixbuf decode it, with a guard holding the decoder to the announced
 * size. Raw RGBA skips the decoder but meets the same side limit and an exact length check. Both
 * paths end in the private constructor, so a built image holds width * height * 4 bytes, which the
 * conversion to ARGB relies on.
 */
#include "platform/services/menu/native_image.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/gobject_ptr.hpp"

namespace platform {

namespace {

// Chooses the decoder from the leading signature bytes, so a declared type or file name plays no
// part. The result is passed to gdk-pixbuf as a loader name; null means the format is refused.
const char* loader_type(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static constexpr std::uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
  if (bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) return "png";
  if (bytes.size() >= sizeof kJpeg && std::equal(std::begin(kJpeg), std::end(kJpeg), bytes.begin())) return "jpeg";
  return nullptr;
}

std::string too_large(int width, int height) {
  return "image too large: " + std::to_string(width) + "x" + std::to_string(height) + " (at most " +
         std::to_string(NativeImage::kMaxSide) + "x" + std::to_string(NativeImage::kMaxSide) + ")";
}

// The caller must have checked that `at + width` lies within the span, and `width` may be at most
// 4 to fit the result. Bytes 01 00 read with width 2 give 256.
std::uint32_t big_endian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | bytes[at + i];
  return value;
}

struct Dimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Read from the header, so that an oversized image is refused before a decoder allocates its pixels.
std::optional<Dimensions> png_dimensions(std::span<const std::uint8_t> bytes) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  // The signature takes bytes 0 to 7, the chunk length 8 to 11 and "IHDR" 12 to 15. Width
  // therefore starts at 16 and height at 20, which is why 24 bytes are required above.
  return Dimensions{big_endian(bytes, 16, 4), big_endian(bytes, 20, 4)};
}

// Walks the marker segments from just after the two-byte start marker until a frame header gives
// the size. Returns nothing when the chain breaks or the data ends first.
std::optional<Dimensions> jpeg_dimensions(std::span<const std::uint8_t> bytes) {
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != 0xff) return std::nullopt;
    const std::uint8_t marker = bytes[at + 1];
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone, so reading the next two bytes as a length would throw the walk
    // off the segment chain.
    if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
      at += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker, so anything under 2 is malformed. A
    // segment at offset 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
    const std::size_t length = big_endian(bytes, at + 2, 2);
    if (length < 2) return std::nullopt;
    // C4, C8 and CC fall inside the frame marker range but are not frame headers, so their payload
    // holds no dimensions.
    const bool start_of_frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (start_of_frame) {
      if (at + 9 > bytes.size()) return std::nullopt;
      // After the marker and length comes one precision byte, then height before width, the
      // reverse of PNG.
      return Dimensions{big_endian(bytes, at + 7, 2), big_endian(bytes, at + 5, 2)};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// Stops a decoder that finds another size than the header announced, before it allocates
// the pixels: a zero size makes the loader fail.
struct SizeGuard {
  Dimensions announced;
  bool differed = false;

  static void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* guard = static_cast<SizeGuard*>(data);
    if (static_cast<std::uint32_t>(width) == guard->announced.width &&
        static_cast<std::uint32_t>(height) == guard->announced.height) {
      return;
    }
    // Remembered so that decode can report the size mismatch instead of the loader's own error for
    // a zero size.
    guard->differed = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
};

}  // namespace

std::string image_budget_error(std::size_t wanted, std::size_t left) {
  return "image memory budget exceeded: " + std::to_string(wanted) + " bytes of pixels wanted, " +
         std::to_string(left) + " left; close unused images and tray icons (resources.close)";
}

Result<NativeImage> NativeImage::decode(std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes) {
  if (bytes.size() > kMaxEncodedBytes) {
    return make_error("image data too large: " + std::to_string(bytes.size()) + " bytes (at most " +
                      std::to_string(kMaxEncodedBytes) + ")");
  }
  // Naming the type keeps gdk-pixbuf from probing the data itself and picking one of its other
  // decoders.
  const char* type = loader_type(bytes);
  if (type == nullptr) return make_error("unsupported image format: only PNG and JPEG are accepted");

  const auto dimensions = std::string_view(type) == "png" ? png_dimensions(bytes) : jpeg_dimensions(bytes);
  if (!dimensions) return make_error("invalid image: no size in its header");
  if (dimensions->width == 0 || dimensions->height == 0) {
    return make_error("invalid image size: " + std::to_string(dimensions->width) + "x" +
                      std::to_string(dimensions->height));
  }
  if (dimensions->width > kMaxSide || dimensions->height > kMaxSide) {
    // The header fields are unsigned 32-bit, so they are capped before the cast to keep the
    // message from showing a negative size. A width of 4294967295 is reported as 2147483647.
    return make_error(too_large(static_cast<int>(std::min<std::uint32_t>(dimensions->width, INT32_MAX)),
                                static_cast<int>(std::min<std::uint32_t>(dimensions->height, INT32_MAX))));
  }

  // Widened to size_t before multiplying. With both sides already limited, the largest result is
  // 2048 * 2048 * 4 = 16777216 bytes.
  const std::size_t rgba_bytes = std::size_t{dimensions->width} * dimensions->height * 4;
  if (rgba_bytes > max_rgba_bytes) return make_error(image_budget_error(rgba_bytes, max_rgba_bytes));

  GError* raw = nullptr;
  auto loader = GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type(type, &raw));
  if (!loader) {
    GErrorPtr error(raw);
    return make_error(std::string("invalid image: ") + error->message);
  }
  SizeGuard guard{*dimensions};
  // Connected before the first write, because the signal fires while the loader is being fed and a
  // later connection could miss it.
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(SizeGuard::on_size_prepared), &guard);
  const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw) != FALSE;
  GErrorPtr write_error(raw);
  raw = nullptr;
  // A loader has to be closed before its last reference goes, even after a failed write. In that
  // case the write error is the one reported, so close is given nowhere to store another.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &raw : nullptr) != FALSE;
  GErrorPtr close_error(raw);
  const auto header_size = std::to_string(dimensions->width) + "x" + std::to_string(dimensions->height);
  // Tested before the general failure, since the guard itself makes the loader fail.
  if (guard.differed) return make_error("invalid image: the data is not the " + header_size + " its header announces");
  if (!written || !closed) {
    const GError* error = write_error ? write_error.get() : close_error.get();
    return make_error(std::string("invalid image: ") + (error != nullptr ? error->message : "cannot be decoded"));
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (pixbuf == nullptr) return make_error("invalid image: cannot be decoded");
  // A header that lied about the size gets no further either.
  if (static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf)) != dimensions->width ||
      static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf)) != dimensions->height) {
    return make_error("invalid image: the data is not the " + header_size + " its header announces");
  }

  // Gives images without alpha an opaque fourth channel and keeps existing alpha. FALSE means no
  // colour is turned transparent, so the three zeros have no effect.
  auto with_alpha = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
  const int width = gdk_pixbuf_get_width(with_alpha.get());
  const int height = gdk_pixbuf_get_height(with_alpha.get());
  const int stride = gdk_pixbuf_get_rowstride(with_alpha.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(with_alpha.get());
  const auto row = static_cast<std::size_t>(width) * 4;
  // Rows in the pixbuf may be padded to the stride, while the result is tightly packed. Copying
  // row by row drops the padding: a 3-pixel row contributes exactly 12 bytes.
  std::vector<std::uint8_t> rgba(row * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + row * y, pixels + static_cast<std::size_t>(stride) * y, row);
  return NativeImage(std::move(rgba), width, height);
}

Result<NativeImage> NativeImage::from_rgba(std::vector<std::uint8_t> rgba, int width, int height) {
  // Must come before the casts to size_t below, where a negative side would turn into a huge
  // count.
  if (width <= 0 || height <= 0)
    return make_error("invalid image size: " + std::to_string(width) + "x" + std::to_string(height));
  if (width > kMaxSide || height > kMaxSide) return make_error(too_large(width, height));
  const auto expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (rgba.size() != expected) {
    return make_error("invalid image: " + std::to_string(rgba.size()) + " bytes of RGBA for " + std::to_string(width) +
                      "x" + std::to_string(height) + " pixels (expected " + std::to_string(expected) + ")");
  }
  return NativeImage(std::move(rgba), width, height);
}

std::vector<std::uint8_t> NativeImage::argb32_network_order() const {
  std::vector<std::uint8_t> argb(rgba_.size());
  // Moves alpha from last to first in each pixel: 10 20 30 40 becomes 40 10 20 30. Writing bytes
  // rather than 32-bit words makes the order independent of the host's endianness.
  for (std::size_t i = 0; i + 3 < rgba_.size(); i += 4) {
    argb[i] = rgba_[i + 3];
    argb[i + 1] = rgba_[i];
    argb[i + 2] = rgba_[i + 1];
    argb[i + 3] = rgba_[i + 2];
  }
  return argb;
}

}  // namespace platform
