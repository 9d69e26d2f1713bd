// The count of heap allocations made in this process, for the bench's
// allocations per frame. A program that wants them counted replaces the
// allocation functions with ones that count here: the program's own
// allocations (operator new called from its code) apart from the
// libraries' (which the GL driver and the window system make on every
// frame, beyond the program's reach). In any other program both counts stay
// at zero and heapAllocationsCounted says so.
#pragma once

#include <cstdint>

namespace shell {

void countProgramAllocation();     // the program's own
void countLibraryAllocation();  // a library's
std::uint64_t programAllocations();
std::uint64_t libraryAllocations();

// Set once by the replaced allocation functions' program.
void markHeapAllocationsCounted();
bool heapAllocationsCounted();

}  // namespace shell
