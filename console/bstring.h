// Bounded byte strings: code page 437 text with a fixed maximum length.
// Every assignment and append cuts to the maximum, as the program's strings
// always have; nothing ever grows past it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Holds up to N characters inside the object itself, as a length byte and an array, so copying one
// copies its bytes and needs no heap. Text enters through assign and the += operators, which keep
// the length within N; the reading methods work through view(), which exposes just the used part.
// Shortening moves only the length, so old bytes may stay behind it.
template <std::size_t N>
class Str {
  // The length is kept in one uint8_t, hence the limit of 255.
  static_assert(N >= 1 && N <= 255, "strings hold at most 255 characters");

 public:
  static constexpr std::size_t kMax = N;

  constexpr Str() = default;
  constexpr Str(std::string_view s) { assign(s); }  // NOLINT: implicit by design
  constexpr Str(const char* s) { assign(std::string_view(s)); }
  template <std::size_t M>
  constexpr Str(const Str<M>& o) { assign(o.view()); }

  constexpr Str& operator=(std::string_view s) { return assign(s); }
  constexpr Str& operator=(const char* s) { return assign(std::string_view(s)); }
  template <std::size_t M>
  constexpr Str& operator=(const Str<M>& o) { return assign(o.view()); }

  constexpr Str& assign(std::string_view s) {
    len_ = static_cast<uint8_t>(std::min(s.size(), N));
    std::copy_n(s.data(), len_, data_);
    return *this;
  }
  constexpr Str& operator+=(std::string_view s) {
    // len_ never exceeds N, so the subtraction cannot wrap: with N = 10 and 7 characters held,
    // appending 5 copies 3.
    std::size_t n = std::min(s.size(), N - len_);
    std::copy_n(s.data(), n, data_ + len_);
    len_ = static_cast<uint8_t>(len_ + n);
    return *this;
  }
  constexpr Str& operator+=(char c) {
    if (len_ < N) data_[len_++] = c;
    return *this;
  }
  template <std::size_t M>
  constexpr Str& operator+=(const Str<M>& o) { return *this += o.view(); }

  constexpr std::size_t size() const { return len_; }
  constexpr std::size_t length() const { return len_; }
  constexpr bool empty() const { return len_ == 0; }
  constexpr void clear() { len_ = 0; }
  // Shortens to n characters; a larger n changes nothing.
  constexpr void cut(std::size_t n) { if (n < len_) len_ = static_cast<uint8_t>(n); }
  constexpr void erase(std::size_t pos, std::size_t count = std::string_view::npos) {
    if (pos >= len_) return;
    // Limiting count first keeps pos + count from overflowing when count is npos. Erasing 2 at 1
    // from "abcdef" then moves "def" down and leaves "adef".
    count = std::min(count, len_ - pos);
    std::copy(data_ + pos + count, data_ + len_, data_ + pos);
    len_ = static_cast<uint8_t>(len_ - count);
  }
  constexpr void insert(std::size_t pos, std::string_view s) {
    // Built in a temporary, since the result may pass N before assign cuts its tail, and s may
    // point into this very string. With N = 5, inserting "XY" at 1 in "abcd" gives "aXYbc".
    std::string t(view());
    t.insert(std::min<std::size_t>(pos, t.size()), s);
    assign(t);
  }

  // Unchecked, and writing here does not change the length.
  constexpr char& operator[](std::size_t i) { return data_[i]; }
  constexpr char operator[](std::size_t i) const { return data_[i]; }
  constexpr unsigned char byte(std::size_t i) const { return static_cast<unsigned char>(data_[i]); }
  // Needs a non-empty string.
  constexpr char back() const { return data_[len_ - 1]; }

  // Points into this object, with no terminating zero: later changes show through it.
  constexpr std::string_view view() const { return std::string_view(data_, len_); }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  constexpr std::size_t find(std::string_view s, std::size_t from = 0) const { return view().find(s, from); }
  constexpr std::size_t find(char c, std::size_t from = 0) const { return view().find(c, from); }
  constexpr bool contains(std::string_view s) const { return view().find(s) != std::string_view::npos; }
  constexpr bool contains(char c) const { return view().find(c) != std::string_view::npos; }
  constexpr bool starts_with(std::string_view s) const { return view().starts_with(s); }
  constexpr bool ends_with(std::string_view s) const { return view().ends_with(s); }
  constexpr std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
    // Clamping pos gives an empty view past the end, where string_view would throw.
    return view().substr(std::min<std::size_t>(pos, len_), n);
  }

  friend constexpr bool operator==(const Str& a, std::string_view b) { return a.view() == b; }
  template <std::size_t M>
  friend constexpr bool operator==(const Str& a, const Str<M>& b) { return a.view() == b.view(); }

 private:
  uint8_t len_ = 0;
  char data_[N] = {};
};

// The 255-character string that most interfaces pass around.
using Str255 = Str<255>;

// The sum is a std::string, so nothing is cut until it is stored in a Str.
inline std::string operator+(std::string_view a, std::string_view b) {
  std::string r;
  r.reserve(a.size() + b.size());
  r.append(a);
  r.append(b);
  return r;
}
