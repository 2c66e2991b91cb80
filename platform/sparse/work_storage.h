// Storage of the sparse LU's work arrays and factors.
//
// An analysis takes a few dozen arrays, from a few kilobytes each for a small matrix to
// hundreds of megabytes for a large one, and keeps them for the next analysis. Taken one by
// one from the system, each array is backed by small pages, and every small page costs a
// fault on its first write: on some machines that costs several times what the analysis
// itself costs on a first call. Here the arrays lie side by side in a few regions of storage
// that ask for large pages, so that a first call takes its storage a large page at a time.
//
// The arrays are also left unset when they grow: every array of the analysis is written
// before it is read (a kept array holds the last analysis's values anyway), so setting the
// new room to zero would only cost time.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vuk::sparse {

// Requests below this many bytes are left to operator new: they would only scatter the
// regions with small pieces.
inline constexpr std::size_t kLeastRegionBytes = 4096;

// Storage of `bytes` (at least kLeastRegionBytes) from the regions, aligned to 64 bytes;
// std::bad_alloc when the system has none. give_back_work_storage returns it, with the same
// size.
void* take_work_storage(std::size_t bytes);
void give_back_work_storage(void* p, std::size_t bytes) noexcept;

// Storage from the regions (small requests from operator new), with elements that are
// default-initialised: resize leaves new scalars unset instead of zero.
template <class T>
struct WorkAllocator {
  using value_type = T;

  WorkAllocator() noexcept = default;
  template <class U>
  WorkAllocator(const WorkAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLeastRegionBytes) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(take_work_storage(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLeastRegionBytes) {
      ::operator delete(p);
    } else {
      give_back_work_storage(p, bytes);
    }
  }

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const WorkAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using WorkVector = std::vector<T, WorkAllocator<T>>;

// The arrays lie packed side by side, since most are written whole. An array reserved for
// the worst case may leave most of its room unwritten: while a RoomRequest lives, storage of
// a large page or more is taken in whole large pages of its own, so that its room takes
// memory only where it is written.
class RoomRequest {
 public:
  RoomRequest() noexcept;
  ~RoomRequest();
  RoomRequest(const RoomRequest&) = delete;
  RoomRequest& operator=(const RoomRequest&) = delete;
};

// Room for `count` elements in v that may stay largely unwritten (see RoomRequest).
template <class T>
void reserve_room(WorkVector<T>& v, std::size_t count) {
  if (v.capacity() >= count) return;
  const RoomRequest request;
  v.reserve(count);
}

}  // namespace vuk::sparse
