#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/result.hpp"

namespace platform {

// An image the page handed to the host (for a tray icon), held decoded as
// straight (not premultiplied) RGBA, 8 bits per channel, rows top to bottom.
// Only PNG and JPEG are decoded: the bytes come from the page, and the other
// formats' decoders are not worth exposing for an icon.
// What a budget of live image memory leaves, for the error past it.
std::string image_budget_error(std::size_t wanted, std::size_t left);

class NativeImage {
 public:
  static constexpr std::size_t kMaxEncodedBytes = 16 * 1024 * 1024;
  static constexpr int kMaxSide = 2048;

  // `max_rgba_bytes` bounds the decoded pixels, judged from the header before
  // any decoding; a decoder that finds another size than the header's stops.
  static Result<NativeImage> decode(std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes = SIZE_MAX);
  static Result<NativeImage> from_rgba(std::vector<std::uint8_t> rgba, int width, int height);

  // The memory the decoded pixels take.
  std::size_t bytes() const { return rgba_.size(); }

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // The pixels as a StatusNotifierItem icon pixmap wants them: ARGB32 in network byte order.
  std::vector<std::uint8_t> argb32_network_order() const;

 private:
  NativeImage(std::vector<std::uint8_t> rgba, int width, int height)
      : rgba_(std::move(rgba)), width_(width), height_(height) {}

  std::vector<std::uint8_t> rgba_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform
