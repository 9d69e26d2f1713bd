// Mirrors: layer surfaces on the other outputs that show the GL surface's
// picture, scaled to cover each (the middle kept, the overflow cropped,
// nothing stretched). One picture, read back once a frame, serves them all,
// so every output shows the race for the cost of drawing it once. Each has
// two buffers in shared memory; one the compositor still reads is not
// written, and a mirror that cannot be seen (no frame callback) gets no
// picture.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/wayland/layer_backend.h"
#include "platform/wayland/wayland_state.h"

namespace platform::wayland {
namespace {

void released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }

const wl_buffer_listener kBufferListener = {released};

void freeBuffer(ShmBuffer& b) {
  if (b.buffer) wl_buffer_destroy(b.buffer);
  if (b.pixels) munmap(b.pixels, b.bytes);
  b = ShmBuffer();
}

bool makeBuffer(ShmBuffer& b, int width, int height) {
  freeBuffer(b);
  const int stride = width * 4;
  const std::size_t bytes = static_cast<std::size_t>(stride) * height;
  const int fd = memfd_create("veltrano-mirror", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* memory = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (memory == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(connection().shm, fd, static_cast<int32_t>(bytes));
  b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  ::close(fd);
  b.pixels = static_cast<std::uint32_t*>(memory);
  b.bytes = bytes;
  b.width = width;
  b.height = height;
  wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
  return true;
}

// A buffer of the mirror's present size that the compositor does not hold.
ShmBuffer* freeBufferOf(Surface& s) {
  for (ShmBuffer& b : s.buffers) {
    if (b.buffer && !b.busy && b.width == s.pixelWidth() && b.height == s.pixelHeight()) return &b;
  }
  for (ShmBuffer& b : s.buffers) {
    if (!b.busy || b.width != s.pixelWidth() || b.height != s.pixelHeight()) {
      return makeBuffer(b, s.pixelWidth(), s.pixelHeight()) ? &b : nullptr;
    }
  }
  return nullptr;
}

// Nearest-neighbour scaling that covers the target: the source's middle,
// its rows turned top first.
void scaleToCover(const std::uint32_t* source, int sourceWidth, int sourceHeight, ShmBuffer& target) {
  const double scale = std::max(static_cast<double>(target.width) / sourceWidth,
                                static_cast<double>(target.height) / sourceHeight);
  const double left = (sourceWidth - target.width / scale) / 2;
  const double top = (sourceHeight - target.height / scale) / 2;
  std::vector<int> columns(static_cast<std::size_t>(target.width));
  for (int x = 0; x < target.width; ++x) {
    columns[static_cast<std::size_t>(x)] = std::clamp(static_cast<int>(left + (x + 0.5) / scale), 0, sourceWidth - 1);
  }
  for (int y = 0; y < target.height; ++y) {
    const int row = std::clamp(static_cast<int>(top + (y + 0.5) / scale), 0, sourceHeight - 1);
    const std::uint32_t* from = source + static_cast<std::size_t>(sourceHeight - 1 - row) * sourceWidth;
    std::uint32_t* to = target.pixels + static_cast<std::size_t>(y) * target.width;
    for (int x = 0; x < target.width; ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
  }
}

}  // namespace

bool mirrorsAwaitAPicture() {
  for (const auto& s : connection().surfaces) {
    if (s->mirror && s->frameDue && !s->closed) return true;
  }
  return false;
}

void showMirrors(const std::uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return;
  for (auto& s : connection().surfaces) {
    if (!s->mirror || !s->frameDue || s->closed || s->width <= 0 || s->height <= 0) continue;
    ShmBuffer* b = freeBufferOf(*s);
    if (!b) {
      // Both still held: the next picture waits for the compositor's next
      // frame, so that no frame is drawn for nothing meanwhile.
      requestFrame(*s);
      wl_surface_commit(s->surface);
      continue;
    }
    scaleToCover(pixels, width, height, *b);
    wl_surface_attach(s->surface, b->buffer, 0, 0);
    if (wl_surface_get_version(s->surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
      wl_surface_damage_buffer(s->surface, 0, 0, b->width, b->height);
    } else {
      wl_surface_damage(s->surface, 0, 0, s->width, s->height);
    }
    b->busy = true;
    requestFrame(*s);
    wl_surface_commit(s->surface);
  }
}

void freeMirror(Surface& surface) {
  for (ShmBuffer& b : surface.buffers) freeBuffer(b);
}

}  // namespace platform::wayland
