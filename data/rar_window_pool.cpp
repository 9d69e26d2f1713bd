#include "data/rar_window_pool.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "data/rar_format.h"

namespace data {
namespace rar {

namespace {
// Taken and given back from any thread: a background decode may run beside
// the loader.
std::atomic<std::uint8_t*> g_spareWindow{nullptr};
}  // namespace

std::uint8_t* takeZeroedWindow() {
  std::uint8_t* window = g_spareWindow.exchange(nullptr);
  return window != nullptr ? window : static_cast<std::uint8_t*>(std::calloc(kWindowSize, 1));
}

void giveBackWindow(std::uint8_t* window, std::uint32_t dirtyEnd) {
  if (window == nullptr) return;
  std::memset(window, 0, dirtyEnd < kWindowSize ? dirtyEnd : kWindowSize);
  std::uint8_t* none = nullptr;
  if (!g_spareWindow.compare_exchange_strong(none, window)) std::free(window);
}

}  // namespace rar
}  // namespace data
