#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/gobject_ptr.hpp"
#include "platform/services/menu/native_image.hpp"

namespace {

using platform::NativeImage;
using Bytes = std::vector<std::uint8_t>;

// Two pixels: half-transparent red, opaque blue.
const Bytes kPixels = {255, 0, 0, 128, 0, 0, 255, 255};

Bytes encode(const char* type, const Bytes& rgba, int width, int height, bool alpha = true) {
  auto pixbuf = platform::GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha ? TRUE : FALSE, 8, width, height));
  const int channels = alpha ? 4 : 3;
  guint8* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) pixels[y * stride + x * channels + c] = rgba[(y * width + x) * 4 + c];
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, type, nullptr, nullptr));
  Bytes bytes(buffer, buffer + size);
  g_free(buffer);
  return bytes;
}

// A PNG whose header announces `width` x `height`; the pixels never follow.
Bytes png_header(std::uint32_t width, std::uint32_t height) {
  Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return bytes;
}

// A JPEG with an application segment before its frame header announcing `width` x `height`.
Bytes jpeg_header(std::uint16_t width, std::uint16_t height) {
  return {0xff,
          0xd8,
          0xff,
          0xe0,
          0,
          4,
          'J',
          'F',
          0xff,
          0xc0,
          0,
          11,
          8,
          static_cast<std::uint8_t>(height >> 8),
          static_cast<std::uint8_t>(height),
          static_cast<std::uint8_t>(width >> 8),
          static_cast<std::uint8_t>(width),
          1,
          1,
          0x11,
          0};
}

TEST(NativeImage, APngKeepsItsStraightAlphaAndBecomesNetworkOrderArgb) {
  auto image = NativeImage::decode(encode("png", kPixels, 2, 1));
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image.value().width(), 2);
  EXPECT_EQ(image.value().height(), 1);
  EXPECT_EQ(image.value().rgba(), kPixels);
  EXPECT_EQ(image.value().argb32_network_order(), (Bytes{128, 255, 0, 0, 255, 0, 0, 255}));
}

TEST(NativeImage, AJpegDecodesOpaque) {
  const Bytes grey(16 * 8 * 4, 200);
  auto image = NativeImage::decode(encode("jpeg", grey, 16, 8, false));
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image.value().width(), 16);
  EXPECT_EQ(image.value().height(), 8);
  EXPECT_EQ(image.value().rgba()[3], 255);
}

TEST(NativeImage, BadOrOversizedBytesAreRefusedWithTheReason) {
  Bytes truncated = encode("png", kPixels, 2, 1);
  // The header and the start of the pixel data; none of the pixels.
  truncated.resize(41);
  Bytes huge(NativeImage::kMaxEncodedBytes + 1, 0);
  huge[0] = 0x89;
  struct Case {
    const char* what;
    Bytes bytes;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "unsupported image format: only PNG and JPEG are accepted"},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "unsupported image format: only PNG and JPEG are accepted"},
      {"png too wide", png_header(5000, 16), "image too large: 5000x16 (at most 2048x2048)"},
      {"png of no pixels", png_header(0, 16), "invalid image size: 0x16"},
      {"png without a header", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'},
       "invalid image: no size in its header"},
      {"jpeg too tall", jpeg_header(16, 40000), "image too large: 16x40000 (at most 2048x2048)"},
      {"jpeg without a frame", Bytes{0xff, 0xd8, 0xff, 0xe0, 0, 4, 'J', 'F'}, "invalid image: no size in its header"},
      {"over the byte limit", huge, "image data too large: 16777217 bytes (at most 16777216)"},
  };
  for (const auto& c : cases) {
    auto image = NativeImage::decode(c.bytes);
    ASSERT_FALSE(image.ok()) << c.what;
    EXPECT_EQ(image.error(), c.error) << c.what;
  }
  auto cut = NativeImage::decode(truncated);
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error().rfind("invalid image: ", 0), 0U) << cut.error();
}

// The chunks of a PNG after its signature: {offset, length of the whole chunk}.
std::vector<std::pair<std::size_t, std::size_t>> png_chunks(const Bytes& png) {
  std::vector<std::pair<std::size_t, std::size_t>> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length =
        (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) | (std::size_t{png[at + 2]} << 8) | png[at + 3];
    chunks.emplace_back(at, length + 12);
    at += length + 12;
  }
  return chunks;
}

// Header of a 1x1 image, data of a 2048x2048 one, every chunk with its own valid checksum: the first chunk of a
// 1x1 PNG, then every later chunk of a 2048x2048 PNG of the same pixel format.
Bytes png_header_of_one_pixel_data_of_2048() {
  const Bytes small = encode("png", Bytes(4, 90), 1, 1);
  const Bytes large = encode("png", Bytes(std::size_t{2048} * 2048 * 4, 90), 2048, 2048);
  const auto [ihdr_at, ihdr_length] = png_chunks(small).front();
  Bytes spliced(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(ihdr_at + ihdr_length));
  const auto chunks = png_chunks(large);
  const std::size_t rest = chunks.at(1).first;
  spliced.insert(spliced.end(), large.begin() + static_cast<std::ptrdiff_t>(rest), large.end());
  return spliced;
}

// A 2048x2048 JPEG whose frame header was made to say 1x1 (JPEG headers carry no checksum).
Bytes jpeg_header_of_one_pixel_data_of_2048() {
  Bytes jpeg = encode("jpeg", Bytes(std::size_t{2048} * 2048 * 4, 90), 2048, 2048, false);
  for (std::size_t at = 2; at + 9 <= jpeg.size(); ++at) {
    if (jpeg[at] == 0xff && jpeg[at + 1] == 0xc0) {
      jpeg[at + 5] = 0;  // height
      jpeg[at + 6] = 1;
      jpeg[at + 7] = 0;  // width
      jpeg[at + 8] = 1;
      return jpeg;
    }
  }
  ADD_FAILURE() << "no baseline frame header in the encoded JPEG";
  return jpeg;
}

TEST(NativeImage, DataLargerThanItsHeaderIsDecodedAsTheHeaderSays) {
  // A budget of exactly one pixel: libpng and libjpeg read the one pixel the header announces and leave the rest.
  const std::pair<const char*, Bytes> cases[] = {
      {"png", png_header_of_one_pixel_data_of_2048()},
      {"jpeg", jpeg_header_of_one_pixel_data_of_2048()},
  };
  for (const auto& [what, bytes] : cases) {
    auto image = NativeImage::decode(bytes, 4);
    ASSERT_TRUE(image.ok()) << what << ": " << image.error();
    EXPECT_EQ(image.value().width(), 1) << what;
    EXPECT_EQ(image.value().height(), 1) << what;
    EXPECT_EQ(image.value().bytes(), 4U) << what;
    // Judged by its header, the same bytes are refused by a budget below one pixel.
    auto refused = NativeImage::decode(bytes, 3);
    ASSERT_FALSE(refused.ok()) << what;
    EXPECT_EQ(refused.error(), platform::image_budget_error(4, 3)) << what;
  }
}

TEST(NativeImage, RawRgbaMustMatchItsSize) {
  auto image = NativeImage::from_rgba(kPixels, 2, 1);
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.value().rgba(), kPixels);
  auto short_rows = NativeImage::from_rgba(kPixels, 2, 2);
  ASSERT_FALSE(short_rows.ok());
  EXPECT_EQ(short_rows.error(), "invalid image: 8 bytes of RGBA for 2x2 pixels (expected 16)");
  EXPECT_FALSE(NativeImage::from_rgba({}, 0, 1).ok());
  EXPECT_FALSE(NativeImage::from_rgba(Bytes(4), 4096, 1).ok());
}

}  // namespace
