// The generated glue of the wlr layer shell, for C++: one of its requests
// has an argument named "namespace", a C++ keyword, renamed here while the
// header is read (the headers it includes are read before, without it).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <wayland-client.h>

#define namespace layer_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
