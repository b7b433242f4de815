// Two C++20 library parts that the browser build's older libc++ lacks: std::bit_cast and
// std::atomic_ref. Where the library has them they are used; elsewhere the compiler's own
// builtins stand in with the same meaning.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <version>

namespace rt {

template <typename To, typename From>
To bit_cast(const From& from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> &&
                std::is_trivially_copyable_v<To>);
#ifdef __cpp_lib_bit_cast
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

// Atomic loads and stores of one byte that is not itself a std::atomic (a byte of the
// emulated low memory, a field shared by two threads).
class AtomicByteRef {
 public:
  explicit AtomicByteRef(uint8_t& byte) : byte_(byte) {}
#ifdef __cpp_lib_atomic_ref
  uint8_t load(std::memory_order order = std::memory_order_seq_cst) const {
    return std::atomic_ref<uint8_t>(byte_).load(order);
  }
  void store(uint8_t value, std::memory_order order = std::memory_order_seq_cst) const {
    std::atomic_ref<uint8_t>(byte_).store(value, order);
  }
#else
  uint8_t load(std::memory_order order = std::memory_order_seq_cst) const {
    return __atomic_load_n(&byte_, builtin_order(order));
  }
  void store(uint8_t value, std::memory_order order = std::memory_order_seq_cst) const {
    __atomic_store_n(&byte_, value, builtin_order(order));
  }

 private:
  static int builtin_order(std::memory_order order) {
    switch (order) {
      case std::memory_order_relaxed: return __ATOMIC_RELAXED;
      case std::memory_order_acquire: return __ATOMIC_ACQUIRE;
      case std::memory_order_release: return __ATOMIC_RELEASE;
      default: return __ATOMIC_SEQ_CST;
    }
  }
#endif

 private:
  uint8_t& byte_;
};

}  // namespace rt
