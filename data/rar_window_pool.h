// The decoder's 1 MiB window, handed on from one decompressor to the next.
// Members are extracted one after another, each with a decompressor of its
// own; reusing the last window spares mapping, faulting in and zeroing a
// fresh mebibyte for every member.
#pragma once

#include <cstdint>

namespace data {
namespace rar {

// An all-zero window of kWindowSize bytes (std::malloc'ed): the one given
// back last, or a fresh one; null when memory runs out.
std::uint8_t* takeZeroedWindow();

// Takes the window back; its bytes from `dirtyEnd` on must be zeros. It is
// zeroed and kept for the next taker, or freed when one is kept already.
void giveBackWindow(std::uint8_t* window, std::uint32_t dirtyEnd);

}  // namespace rar
}  // namespace data
