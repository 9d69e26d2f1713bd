// The heap allocation counts; see allocation_count.h.
#include "shell/allocation_count.h"

#include <atomic>

namespace shell {
namespace {

// Constant-initialised, so allocations made before any constructor runs are
// counted safely.
std::atomic<std::uint64_t> g_new{0};
std::atomic<std::uint64_t> g_malloc{0};
std::atomic<bool> g_counted{false};

}  // namespace

void countProgramAllocation() { g_new.fetch_add(1, std::memory_order_relaxed); }
void countLibraryAllocation() { g_malloc.fetch_add(1, std::memory_order_relaxed); }
std::uint64_t programAllocations() { return g_new.load(std::memory_order_relaxed); }
std::uint64_t libraryAllocations() { return g_malloc.load(std::memory_order_relaxed); }
void markHeapAllocationsCounted() { g_counted.store(true, std::memory_order_relaxed); }
bool heapAllocationsCounted() { return g_counted.load(std::memory_order_relaxed); }

}  // namespace shell
