/*
 * Ties GLib references and allocations to C++ scope: GObjectPtr counts GObject references, and the
 * unique_ptr aliases free strings, errors and byte buffers with the matching GLib call.
 */
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <utility>

namespace platform {

// Owns one reference of a GObject.
template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over a reference the caller already owns.
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Takes a new reference.
  static GObjectPtr retain(T* object) {
    if (object != nullptr) g_object_ref(object);
    return GObjectPtr(object);
  }
  GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
    if (object_ != nullptr) g_object_ref(object_);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // other is taken by value, so it arrives already copied or moved; after the swap its destructor
  // drops the old reference. Assigning a pointer to itself works for the same reason.
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectPtr() {
    if (object_ != nullptr) g_object_unref(object_);
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // The caller takes over the reference and must unref it.
  T* release() { return std::exchange(object_, nullptr); }

 private:
  // Private, so that callers have to choose between adopt and retain.
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct GBytesDeleter {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;

}  // namespace platform
