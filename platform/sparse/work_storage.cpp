// The regions of the work arrays: each one a mapping of whole large pages, handed out first
// fit from its lowest address, so that the arrays of an analysis lie close together and touch
// as few large pages as they can.
#include "platform/sparse/work_storage.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vuk::sparse {
namespace {

constexpr std::size_t kGrain = 64;

// Under the address sanitizer every array keeps storage of its own, whose bounds it checks;
// where the system has no mappings, the arrays take operator new's storage too.
#if defined(__SANITIZE_ADDRESS__) || !defined(__linux__)
constexpr bool kOwnStorage = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnStorage = true;
#else
constexpr bool kOwnStorage = false;
#endif
#else
constexpr bool kOwnStorage = false;
#endif

std::size_t round_up(std::size_t v, std::size_t to) {
  return (v + to - 1) / to * to;
}

#if defined(__linux__)

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Address space only: a region takes memory as its pages are written.
constexpr std::size_t kRegionBytes = std::size_t{64} << 20;

struct Region {
  char* base = nullptr;
  std::size_t size = 0;
  std::map<std::size_t, std::size_t> free;  // offset -> length of each free range
  std::map<std::size_t, std::size_t> own;   // offset -> length of storage in pages of its own
};

struct Regions {
  std::mutex lock;
  std::vector<std::unique_ptr<Region>> list;
};

// Never destroyed: arrays in static storage give their storage back as the process ends.
Regions& regions() {
  static Regions* const r = new Regions;
  return *r;
}

// The lowest free place of r for `bytes` at a multiple of `align`, or null.
void* carve(Region& r, std::size_t bytes, std::size_t align) {
  for (auto it = r.free.begin(); it != r.free.end(); ++it) {
    const std::size_t start = it->first;
    const std::size_t end = start + it->second;
    const std::size_t at = round_up(start, align);
    if (at + bytes > end) continue;
    r.free.erase(it);
    if (at > start) r.free.emplace(start, at - start);
    if (end > at + bytes) r.free.emplace(at + bytes, end - at - bytes);
    return r.base + at;
  }
  return nullptr;
}

// A region of at least `bytes`, aligned to a large page, which it asks for.
std::unique_ptr<Region> new_region(std::size_t bytes) {
  const std::size_t size = std::max(kRegionBytes, round_up(bytes, kLargePage));
  void* const m = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(m);
  const std::uintptr_t base = round_up(start, kLargePage);
  if (base > start) ::munmap(m, base - start);
  const std::uintptr_t tail = base + size;
  if (start + size + kLargePage > tail)
    ::munmap(reinterpret_cast<void*>(tail), start + size + kLargePage - tail);
#if defined(MADV_HUGEPAGE)
  // Only a hint: where it is refused, small pages serve.
  ::madvise(reinterpret_cast<void*>(base), size, MADV_HUGEPAGE);
#endif
  auto r = std::make_unique<Region>();
  r->base = reinterpret_cast<char*>(base);
  r->size = size;
  r->free.emplace(0, size);
  return r;
}

#endif

thread_local int room_requests = 0;

}  // namespace

RoomRequest::RoomRequest() noexcept {
  ++room_requests;
}
RoomRequest::~RoomRequest() {
  --room_requests;
}

void* take_work_storage(std::size_t bytes) {
  if constexpr (kOwnStorage) {
    return ::operator new (bytes, std::align_val_t{kGrain});
  } else {
#if defined(__linux__)
    const bool own = room_requests > 0 && bytes >= kLargePage;
    const std::size_t align = own ? kLargePage : kGrain;
    bytes = round_up(bytes, align);
    Regions& rs = regions();
    const std::lock_guard<std::mutex> guard(rs.lock);
    auto place = [&](Region& r) {
      void* p = carve(r, bytes, align);
      if (p != nullptr && own) r.own.emplace(static_cast<char*>(p) - r.base, bytes);
      return p;
    };
    for (const auto& r : rs.list) {
      if (void* p = place(*r)) return p;
    }
    rs.list.push_back(new_region(bytes));
    return place(*rs.list.back());
#endif
  }
}

void give_back_work_storage(void* p, std::size_t bytes) noexcept {
  if constexpr (kOwnStorage) {
    ::operator delete (p, std::align_val_t{kGrain});
  } else {
#if defined(__linux__)
    Regions& rs = regions();
    const std::lock_guard<std::mutex> guard(rs.lock);
    char* const c = static_cast<char*>(p);
    const auto r = std::find_if(rs.list.begin(), rs.list.end(), [&](const auto& x) {
      return c >= x->base && c < x->base + x->size;
    });
    if (r == rs.list.end()) return;
    Region& region = **r;
    std::size_t at = static_cast<std::size_t>(c - region.base);
    std::size_t len = round_up(bytes, kGrain);
    if (const auto own = region.own.find(at); own != region.own.end()) {
      len = own->second;
      region.own.erase(own);
    }
    // The range joins the free ranges next to it.
    auto next = region.free.lower_bound(at);
    if (next != region.free.end() && next->first == at + len) {
      len += next->second;
      next = region.free.erase(next);
    }
    if (next != region.free.begin()) {
      const auto prev = std::prev(next);
      if (prev->first + prev->second == at) {
        at = prev->first;
        len += prev->second;
        region.free.erase(prev);
      }
    }
    if (len == region.size) {
      ::munmap(region.base, region.size);
      rs.list.erase(r);
      return;
    }
    region.free.emplace(at, len);
    // Large pages wholly free go back to the system, as the storage of a large array would.
    const auto from = round_up(reinterpret_cast<std::uintptr_t>(region.base + at), kLargePage);
    const auto to =
        reinterpret_cast<std::uintptr_t>(region.base + at + len) / kLargePage * kLargePage;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#endif
  }
}

}  // namespace vuk::sparse
