#pragma once

#include <cstdint>
#include <cstdlib>

namespace numtext::detail {

// A non-negative integer of fixed capacity, least significant limb first.
// Sized for the slow path of decimal reading, whose operands stay below
// 2^38400 (see DecimalToExtended.cpp); the capacity check guards that proof
// rather than any input. Lives on the stack: no allocation.
class BigUnsigned {
 public:
  static constexpr int kCapacity = 620;  // limbs of 64 bits

  bool isZero() const { return size_ == 0; }
  int size() const { return size_; }
  std::uint64_t limb(int i) const { return limbs_[i]; }

  int bitLength() const {
    return size_ == 0 ? 0 : 64 * (size_ - 1) + (64 - __builtin_clzll(limbs_[size_ - 1]));
  }

  void assignSmall(std::uint64_t v) {
    size_ = 0;
    if (v != 0) push(v);
  }

  // this = this × factor + addend
  void mulAdd(std::uint64_t factor, std::uint64_t addend) {
    unsigned __int128 carry = addend;
    for (int i = 0; i < size_; ++i) {
      carry += static_cast<unsigned __int128>(limbs_[i]) * factor;
      limbs_[i] = static_cast<std::uint64_t>(carry);
      carry >>= 64;
    }
    if (carry != 0) push(static_cast<std::uint64_t>(carry));
  }

  void shiftLeft(std::int64_t bits) {
    if (size_ == 0 || bits == 0) return;
    const int limbShift = static_cast<int>(bits / 64), bitShift = static_cast<int>(bits % 64);
    const int newSize = size_ + limbShift + 1;
    if (newSize > kCapacity) std::abort();
    limbs_[newSize - 1] = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t v = limbs_[i];
      if (bitShift == 0) {
        limbs_[i + limbShift] = v;
      } else {
        limbs_[i + limbShift + 1] |= v >> (64 - bitShift);
        limbs_[i + limbShift] = v << bitShift;
      }
    }
    for (int i = 0; i < limbShift; ++i) limbs_[i] = 0;
    size_ = newSize;
    trim();
  }

  void shiftRightOne() {
    for (int i = 0; i < size_; ++i) {
      limbs_[i] >>= 1;
      if (i + 1 < size_) limbs_[i] |= limbs_[i + 1] << 63;
    }
    trim();
  }

  // Requires *this >= other.
  void subtract(const BigUnsigned& other) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t b = i < other.size_ ? other.limbs_[i] : 0;
      const std::uint64_t d = limbs_[i] - b;
      const std::uint64_t next = (limbs_[i] < b) || (d < borrow);
      limbs_[i] = d - borrow;
      borrow = next;
    }
    trim();
  }

  // this = this × 5^exponent
  void mulPow5(std::int64_t exponent) {
    constexpr std::uint64_t kFive27 = 7450580596923828125u;  // the largest power of 5 in 64 bits
    for (; exponent >= 27; exponent -= 27) mulAdd(kFive27, 0);
    std::uint64_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) mulAdd(rest, 0);
  }

  // The 128 bits from bit `shift` upward; sticky tells whether any bit below
  // `shift` is set.
  unsigned __int128 bitsFrom(std::int64_t shift, bool& sticky) const {
    const int limbIndex = static_cast<int>(shift / 64), bitIndex = static_cast<int>(shift % 64);
    auto at = [&](int i) { return i < size_ ? limbs_[i] : std::uint64_t{0}; };
    sticky = bitIndex != 0 && (at(limbIndex) << (64 - bitIndex)) != 0;
    for (int i = 0; i < limbIndex && !sticky; ++i) sticky = limbs_[i] != 0;
    std::uint64_t word[2];
    for (int w = 0; w < 2; ++w) {
      const std::uint64_t lo = at(limbIndex + w), hi = at(limbIndex + w + 1);
      word[w] = bitIndex == 0 ? lo : (lo >> bitIndex) | (hi << (64 - bitIndex));
    }
    return (static_cast<unsigned __int128>(word[1]) << 64) | word[0];
  }

  friend int compare(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }

 private:
  void push(std::uint64_t v) {
    if (size_ == kCapacity) std::abort();
    limbs_[size_++] = v;
  }
  void trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  int size_ = 0;
  std::uint64_t limbs_[kCapacity];
};

}  // namespace numtext::detail
