#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace mfe_proxy {

// The bytes of answer bodies the proxy holds at once: downloads in progress,
// answers handed to the web view and not yet read by it, copies waiting for
// the disk writer. Past the limit a download waits for room (or fails when
// it cannot say how much it needs), so a burst of large answers costs at
// most the limit. Leases may end on any thread; waiters are woken on the main
// thread.
class ByteBudget : public std::enable_shared_from_this<ByteBudget> {
 public:
  class Lease {
   public:
    Lease() = default;
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&& other) noexcept;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();

    // Takes `more` bytes on top of this lease; false, and nothing taken, when
    // they do not fit.
    bool grow(std::uint64_t more);
    std::uint64_t bytes() const { return bytes_; }

   private:
    friend class ByteBudget;
    Lease(std::shared_ptr<ByteBudget> budget, std::uint64_t bytes) : budget_(std::move(budget)), bytes_(bytes) {}
    std::shared_ptr<ByteBudget> budget_;
    std::uint64_t bytes_ = 0;
  };

  static std::shared_ptr<ByteBudget> create(std::uint64_t limit);

  // A lease of `bytes`, or nothing when they do not fit now.
  std::optional<Lease> try_take(std::uint64_t bytes);
  // An empty lease that can grow.
  Lease empty_lease();

  // `wake` runs once on the main thread after some bytes came back; the id
  // withdraws it (on the main thread: a withdrawn waiter is never called).
  std::uint64_t when_returned(std::function<void()> wake);
  void withdraw(std::uint64_t waiter);

  std::uint64_t limit() const { return limit_; }
  std::uint64_t in_use() const;
  std::uint64_t peak() const;

 private:
  explicit ByteBudget(std::uint64_t limit) : limit_(limit) {}
  bool take(std::uint64_t bytes);
  void give_back(std::uint64_t bytes);
  void wake_waiters();

  const std::uint64_t limit_;
  mutable std::mutex mutex_;
  std::uint64_t in_use_ = 0;
  std::uint64_t peak_ = 0;
  std::uint64_t next_waiter_ = 1;
  bool wake_posted_ = false;
  std::map<std::uint64_t, std::function<void()>> waiters_;
};

}  // namespace mfe_proxy
