// The saver's replaced allocation functions: every operator new called by
// the program's own code adds one to the count the bench reports as
// allocations per frame; every other allocation of the process (operator
// new from a library, malloc, calloc, realloc and aligned allocation: the
// GL driver's, the window system's, the sound library's) adds one to the
// libraries' count. They forward to the C library's own allocator.
// Sanitizer builds keep the sanitizer's allocator and count nothing.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "shell/allocation_count.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELTRANO_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VELTRANO_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef VELTRANO_COUNT_ALLOCATIONS
#define VELTRANO_COUNT_ALLOCATIONS 1
#endif

#if VELTRANO_COUNT_ALLOCATIONS

#if defined(__GLIBC__)
// glibc's allocator under its own names: the malloc family below replaces
// the public names for the whole process and forwards here.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
  shell::countLibraryAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  shell::countLibraryAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  shell::countLibraryAllocation();
  return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  shell::countLibraryAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  shell::countLibraryAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
  shell::countLibraryAllocation();
  void* block = __libc_memalign(alignment, size);
  if (!block) return 12;  // ENOMEM
  *result = block;
  return 0;
}
}
#define VELTRANO_RAW_MALLOC __libc_malloc
#else
#define VELTRANO_RAW_MALLOC std::malloc
#endif

namespace {

#if defined(__GLIBC__)
// The program's own machine code, as the linker lays it out.
extern "C" char __executable_start;
extern "C" char etext;
bool calledFromProgram(const void* caller) {
  const char* at = static_cast<const char*>(caller);
  return at >= &__executable_start && at < &etext;
}
#else
bool calledFromProgram(const void*) { return true; }
#endif

// Counted once here, as the program's when its own code asked (the inline
// containers of the standard library included) and as a library's
// otherwise (the GL driver's shader compiler, the sound library, the
// standard library's out-of-line string code); the C library's allocator
// underneath is not counted again.
void* allocate(std::size_t size, const void* caller) {
  if (calledFromProgram(caller)) {
    shell::countProgramAllocation();
  } else {
    shell::countLibraryAllocation();
  }
  for (;;) {
    if (void* block = VELTRANO_RAW_MALLOC(size ? size : 1)) return block;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocateOrNull(std::size_t size, const void* caller) noexcept {
  try {
    return allocate(size, caller);
  } catch (...) {
    return nullptr;
  }
}

struct MarkCounted {
  MarkCounted() { shell::markHeapAllocationsCounted(); }
} g_markCounted;

}  // namespace

void* operator new(std::size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size, __builtin_return_address(0));
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

#endif
