// The POSIX file calls the readers use (open, fstat, read, close, fcntl), on
// Windows' C library too. There no FIFO can hold up an open and descriptors
// are not inherited by programs started later, so O_NONBLOCK means nothing
// and O_CLOEXEC stands for binary mode, which every reader wants.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC O_BINARY
#endif
#ifndef F_GETFL
#define F_GETFL 3
#define F_SETFL 4
inline int fcntl(int, int, ...) { return -1; }
#endif
#else
#include <unistd.h>
#endif
