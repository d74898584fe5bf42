/*
 * Counts bytes against a fixed limit and hands them out as move-only leases that give them back
 * when they end. A return with waiters present posts one wake to the main thread, which calls them
 * all; being woken reserves nothing, so a waiter has to try again. Leases share ownership of the
 * budget, so it outlives them.
 */
#include "mfe_proxy/byte_budget.hpp"

#include <utility>

#include "platform/runtime/task_runtime.hpp"

namespace mfe_proxy {

// The source is left with no budget and zero bytes, so its destructor gives nothing back.
ByteBudget::Lease::Lease(Lease&& other) noexcept
    : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}

ByteBudget::Lease& ByteBudget::Lease::operator=(Lease&& other) noexcept {
  if (this != &other) {
    // The bytes held so far must go back first, or they would stay counted for good.
    if (budget_) budget_->give_back(bytes_);
    budget_ = std::move(other.budget_);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

ByteBudget::Lease::~Lease() {
  if (budget_) budget_->give_back(bytes_);
}

bool ByteBudget::Lease::grow(std::uint64_t more) {
  if (!budget_ || !budget_->take(more)) return false;
  bytes_ += more;
  return true;
}

std::shared_ptr<ByteBudget> ByteBudget::create(std::uint64_t limit) {
  // The constructor is private, so make_shared cannot be used.
  return std::shared_ptr<ByteBudget>(new ByteBudget(limit));
}

std::optional<ByteBudget::Lease> ByteBudget::try_take(std::uint64_t bytes) {
  if (!take(bytes)) return std::nullopt;
  return Lease(shared_from_this(), bytes);
}

ByteBudget::Lease ByteBudget::empty_lease() { return Lease(shared_from_this(), 0); }

bool ByteBudget::take(std::uint64_t bytes) {
  const std::lock_guard lock(mutex_);
  // Subtracting avoids the overflow that in_use_ + bytes could have. With a limit of 100 and 70 in
  // use, 30 fits and 31 does not.
  if (bytes > limit_ - in_use_) return false;
  in_use_ += bytes;
  peak_ = std::max(peak_, in_use_);
  return true;
}

void ByteBudget::give_back(std::uint64_t bytes) {
  if (bytes == 0) return;
  {
    const std::lock_guard lock(mutex_);
    in_use_ -= bytes;
    // A wake already posted will serve the current waiters as well.
    if (waiters_.empty() || wake_posted_) return;
    wake_posted_ = true;
  }
  // Waiters are called on the main thread only, where they are also
  // withdrawn: a withdrawn waiter is never called.
  platform::post_to_main([self = shared_from_this()] { self->wake_waiters(); });
}

void ByteBudget::wake_waiters() {
  std::map<std::uint64_t, std::function<void()>> woken;
  {
    const std::lock_guard lock(mutex_);
    wake_posted_ = false;
    // Taken out under the lock but called without it: a waiter may call back into the budget,
    // which locks the same mutex.
    woken.swap(waiters_);
  }
  for (auto& [id, wake] : woken) wake();
}

std::uint64_t ByteBudget::when_returned(std::function<void()> wake) {
  const std::lock_guard lock(mutex_);
  const std::uint64_t id = next_waiter_++;
  waiters_.emplace(id, std::move(wake));
  return id;
}

void ByteBudget::withdraw(std::uint64_t waiter) {
  const std::lock_guard lock(mutex_);
  waiters_.erase(waiter);
}

std::uint64_t ByteBudget::in_use() const {
  const std::lock_guard lock(mutex_);
  return in_use_;
}

std::uint64_t ByteBudget::peak() const {
  const std::lock_guard lock(mutex_);
  return peak_;
}

}  // namespace mfe_proxy
