// The layer back end's connection to the compositor: the globals it needs,
// the outputs and their names, waiting for events without ever blocking
// longer than asked, and the message queue pollMessage reads.
#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/wayland/layer_backend.h"
#include "platform/wayland/wayland_state.h"
#include "platform/wayland/layer_shell_protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace platform::wayland {
namespace {

// Set by select() and read back only by selected(); connect() does not look at it.
bool g_selected = false;

// Linear search by the bound wl_output proxy; nullptr for an output no longer in the list, and
// each listener below then drops the event.
Output* outputOf(wl_output* output) {
  for (Output& o : connection().outputs) {
    if (o.output == output) return &o;
  }
  return nullptr;
}

// Only the position is taken; when xdg-output is offered, logicalPosition arrives in a later
// roundtrip of connect() and overwrites it.
void outputGeometry(void*, wl_output* output, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {
  if (Output* o = outputOf(output)) {
    o->x = x;
    o->y = y;
  }
}

void outputMode(void*, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t refresh) {
  Output* o = outputOf(output);
  // Modes other than the current one are skipped, so width, height and refresh always describe the
  // mode in use.
  if (!o || !(flags & WL_OUTPUT_MODE_CURRENT)) return;
  o->width = width;
  o->height = height;
  // Rounds millihertz to the nearest hertz: 59940 gives (59940 + 500) / 1000 = 60, 59400 gives 59.
  o->refresh = (refresh + 500) / 1000;  // mHz
}

void outputDone(void*, wl_output*) {}
void outputScale(void*, wl_output* output, int32_t factor) {
  // A zero or negative factor is stored as 1, so pixel sizes derived from it never become zero or
  // negative.
  if (Output* o = outputOf(output)) o->scale = factor > 0 ? factor : 1;
}

void outputName(void*, wl_output* output, const char* name) {
  // The name event exists only from wl_output version 4; a null name is stored as an empty string.
  if (Output* o = outputOf(output)) o->name = name ? name : "";
}

void outputDescription(void*, wl_output* output, const char* description) {
  if (Output* o = outputOf(output)) o->description = description ? description : "";
}

const wl_output_listener kOutputListener = {outputGeometry, outputMode,  outputDone,
                                            outputScale,    outputName,  outputDescription};

// wl_output's own position is 0, 0 on many compositors (wlroots'); xdg-output
// tells where each output sits on the desktop.
Output* placedOutput(zxdg_output_v1* placement) {
  for (Output& o : connection().outputs) {
    if (o.placement == placement) return &o;
  }
  return nullptr;
}

void logicalPosition(void*, zxdg_output_v1* placement, int32_t x, int32_t y) {
  if (Output* o = placedOutput(placement)) {
    o->x = x;
    o->y = y;
  }
}

void logicalSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void placementDone(void*, zxdg_output_v1*) {}

// wl_output's name arrives a roundtrip earlier and wins; this only fills in when that left the
// name empty.
void placementName(void*, zxdg_output_v1* placement, const char* name) {
  Output* o = placedOutput(placement);
  if (o && o->name.empty() && name) o->name = name;
}

void placementDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kPlacementListener = {logicalPosition, logicalSize, placementDone, placementName,
                                                    placementDescription};

// Geometry comes before the placement: the placement's position wins.
void placeOutputs() {
  Connection& c = connection();
  // Without the xdg-output manager, positions stay as wl_output's geometry gave them.
  if (!c.outputPlacement) return;
  for (Output& o : c.outputs) {
    // Outputs that already have a placement are skipped, so a repeated call only binds the new
    // ones.
    if (o.placement) continue;
    o.placement = zxdg_output_manager_v1_get_xdg_output(c.outputPlacement, o.output);
    zxdg_output_v1_add_listener(o.placement, &kPlacementListener, nullptr);
  }
}

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  Connection& c = connection();
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    // Each interface is bound at the lower of the advertised version and the one handled here,
    // e.g. wl_compositor offered at 6 is bound at 4; binding above the advertised version is a
    // protocol error.
    c.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, version < 4 ? version : 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    c.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    c.layerShell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, version < 3 ? version : 3));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    c.outputPlacement = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, version < 3 ? version : 3));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c.seat) {
    c.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    wl_seat_add_listener(c.seat, &kSeatListener, nullptr);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    // Version 4 tells the output's name, which --output matches.
    Output o;
    // The registry name is kept so globalRemove can find this output when the compositor withdraws
    // it.
    o.global = name;
    o.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, version < 4 ? version : 4));
    c.outputs.push_back(o);
    wl_output_add_listener(o.output, &kOutputListener, nullptr);
  }
}

void globalRemove(void*, wl_registry*, uint32_t name) {
  std::vector<Output>& outputs = connection().outputs;
  for (auto it = outputs.begin(); it != outputs.end(); ++it) {
    if (it->global == name) {
      if (it->placement) zxdg_output_v1_destroy(it->placement);
      // Later outputs move down one place, so the indices and monitor numbers outputs() reports
      // shift.
      outputs.erase(it);
      return;
    }
  }
}

const wl_registry_listener kRegistryListener = {global, globalRemove};

}  // namespace

Connection& connection() {
  // A function-local static: one Connection per process, built on first use.
  static Connection c;
  return c;
}

void select() { g_selected = true; }
bool selected() { return g_selected; }

bool connect(std::string& problem) {
  // The attempt is made once; later calls return its result and repeat its reason without
  // retrying.
  static int state = 0;  // 0 not tried, 1 connected, -1 failed
  static std::string why;
  if (state == 0) {
    // Set before trying, so every path that does not reach success leaves the attempt marked
    // failed.
    state = -1;
    Connection& c = connection();
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty WAYLAND_DISPLAY counts as unset.
    if (!name || !*name) {
      why = "desktop layers need a Wayland session: WAYLAND_DISPLAY is not set";
    } else if (name[0] != '/' && (!runtime || !*runtime)) {
      // The display's socket lives there (libwayland would say so itself,
      // on a line of its own).
      why = std::string("cannot connect to the Wayland display ") + name + ": XDG_RUNTIME_DIR is not set";
    } else if (!(c.display = wl_display_connect(nullptr))) {
      // wl_display_connect(nullptr) reads WAYLAND_DISPLAY itself, so this is the name it tried.
      why = std::string("cannot connect to the Wayland display ") + name;
    } else {
      c.registry = wl_display_get_registry(c.display);
      wl_registry_add_listener(c.registry, &kRegistryListener, nullptr);
      // The globals, then the outputs' and the seat's first events, then
      // the outputs' places.
      wl_display_roundtrip(c.display);
      wl_display_roundtrip(c.display);
      // Needs the outputs and the manager bound in the first roundtrip; the third roundtrip then
      // brings their positions before outputs() is read.
      placeOutputs();
      wl_display_roundtrip(c.display);
      // These three are required; the seat and xdg-output are optional.
      if (!c.layerShell || !c.compositor || !c.shm) {
        why = std::string("the Wayland compositor (") + name +
              ") offers no layer shell (zwlr_layer_shell_v1), which a desktop background or overlay needs; "
              "sway, Hyprland, labwc, river and KDE Plasma offer it";
      } else if (c.outputs.empty()) {
        why = std::string("the Wayland compositor (") + name + ") has no output";
      } else {
        state = 1;
        catchTerminationRequests();
      }
    }
  }
  // problem is written only on failure and left untouched on success.
  if (state != 1) problem = why;
  return state == 1;
}

std::vector<DisplayDevice> outputs() {
  std::vector<DisplayDevice> devices;
  const Connection& c = connection();
  for (std::size_t i = 0; i < c.outputs.size(); ++i) {
    const Output& o = c.outputs[i];
    DisplayDevice device;
    device.adapterName = o.name;
    // The description is preferred for the monitor name, falling back to the compositor's name.
    device.monitorName = o.description.empty() ? o.name : o.description;
    // An output counts as attached only once a current mode with a positive size has arrived.
    device.attachedToDesktop = o.width > 0 && o.height > 0;
    // The first output in registry order is reported as primary.
    device.primary = i == 0;
    device.currentMode = {o.width, o.height, 32, o.refresh};
    device.desktopX = o.x;
    device.desktopY = o.y;
    // One-based index for attached outputs and 0 otherwise, so the second output, attached, gets
    // 2.
    device.monitor = device.attachedToDesktop ? i + 1 : 0;
    devices.push_back(device);
  }
  return devices;
}

Surface* surfaceOf(Window window) {
  for (auto& s : connection().surfaces) {
    if (s->handle == window) return s.get();
  }
  return nullptr;
}

bool dispatchEvents(int timeoutMs) {
  Connection& c = connection();
  // broken is sticky: once set, every later call returns false without touching the display.
  if (!c.display || c.broken) return false;
  // Whatever is already read first; then read from the socket only when
  // there is something, so a hidden surface's wait can end on a signal.
  while (wl_display_prepare_read(c.display) != 0) {
    // Sets broken and returns false in one step, here and below.
    if (wl_display_dispatch_pending(c.display) < 0) return !(c.broken = true);
  }
  // EAGAIN means the socket buffer is full; the rest is sent on a later call, so it is not a
  // failure.
  if (wl_display_flush(c.display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(c.display);
    return !(c.broken = true);
  }
  pollfd fd = {wl_display_get_fd(c.display), POLLIN, 0};
  // A timeout of 0 returns at once; a negative one would wait without limit, as poll does.
  const int ready = ::poll(&fd, 1, timeoutMs);
  if (ready > 0 && (fd.revents & POLLIN)) {
    if (wl_display_read_events(c.display) < 0) return !(c.broken = true);
  } else {
    // A timeout or a signal (poll returning 0 or -1) only cancels the read; only an error or
    // hangup on the socket breaks the connection.
    wl_display_cancel_read(c.display);
    if (ready > 0 && (fd.revents & (POLLERR | POLLHUP))) return !(c.broken = true);
  }
  // Dispatches what read_events just queued.
  if (wl_display_dispatch_pending(c.display) < 0) return !(c.broken = true);
  return true;
}

void queueMessage(MessageType type, Window window, int x, int y) {
  Message m;
  m.type = type;
  m.window = window;
  m.x = x;
  m.y = y;
  // Appended at the back while pollMessage takes from the front, so messages come out in the order
  // queued.
  connection().messages.push_back(m);
}

bool pollMessage(Message& message) {
  Connection& c = connection();
  // The compositor gone, or the race's surface taken away (its output
  // unplugged): the run is asked to close, once. A mirror taken away is
  // only no longer shown.
  static bool lossDelivered = false;
  // Each call dispatches without waiting.
  bool lost = !dispatchEvents(0);
  // Lost when the connection broke or any non-mirror surface was closed.
  for (auto& s : c.surfaces) lost = lost || (s->closed && !s->mirror);
  if (lost && !lossDelivered) {
    // Static, so Close is queued at most once per process even if the loss persists.
    lossDelivered = true;
    queueMessage(MessageType::Close, 0);
  }
  // False with message untouched when nothing is queued.
  if (c.messages.empty()) return false;
  message = c.messages.front();
  c.messages.pop_front();
  return true;
}

// Queued behind pending messages, so it is read after them.
void postQuit() { queueMessage(MessageType::Quit, 0); }

}  // namespace platform::wayland
