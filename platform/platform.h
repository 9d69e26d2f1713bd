// The one contract between Veltrano's portable code and the machine it runs on.
//
// Everything the saver needs from the operating system — time, displays,
// windows, input, the GL context, gamma, message boxes, the settings folder —
// is reached through these functions and nothing else. A back end fills in
// every function below. On Linux: platform/sdl/ with SDL2 (on X11 or
// Wayland), platform/x11/ for what SDL cannot do on X11, platform/gtk/ for
// the message box and platform/linux/ for the system's other services; on
// Windows: platform/win32/. What every back end shares is in platform/
// itself; the shell's tests link a fake one (tests/fake_platform/).
//
// Conventions: coordinates are pixels on the virtual desktop, origin top left;
// a Window handle is an opaque, non-zero number (0 means "no window"); nothing
// here throws; failures are reported through return values only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ----------------------------------------------------------------- process

// Full path of the running executable ("" when it cannot be found).
std::string executablePath();

// Makes `folder` the current directory. False when it does not exist or is
// not accessible; the current directory is then unchanged.
bool changeDirectory(const std::string& folder);

// Folder for per-user configuration: $XDG_CONFIG_HOME, else $HOME/.config.
std::string userConfigFolder();

// From the first call on, a request from outside to end the program (SIGTERM,
// SIGINT) no longer ends it at once: pollMessage delivers it as a Close
// message and a message box being shown is taken down. Called by the back end
// itself when the window system starts.
void catchTerminationRequests();

// True once such a request has arrived.
bool terminationRequested();

// --------------------------------------------------------- settings key

// The system's own store of the user's settings, where it has one: on
// Windows the registry key HKCU\Software\Korvessa\Veltrano. Where it has
// none (Linux, which keeps a settings file), hasSettingsKey() is false, a
// read finds no values and a write fails.
bool hasSettingsKey();

// One value under the key.
struct SettingsKeyValue {
  enum class Type { Number, Text, Other };  // REG_DWORD, REG_SZ, anything else
  std::string name;
  Type type = Type::Other;
  std::uint32_t number = 0;  // when a Number
  std::string text;          // when a Text
};

// Reads every value under the key; a key that does not exist has none.
// False, with `problem` saying why, when the key exists but cannot be read.
bool readSettingsKey(std::vector<SettingsKeyValue>& values, std::string& problem);

// Writes `values` (Numbers and Texts) under the key, making it when missing;
// the key's other values stay. False, with `problem` saying why, when refused.
bool writeSettingsKey(const std::vector<SettingsKeyValue>& values, std::string& problem);

// ------------------------------------------------------------------- time

// High-resolution monotonic counter and its ticks per second.
std::int64_t performanceCounter();
std::int64_t performanceFrequency();

// ----------------------------------------------------------------- memory

// The most memory the process has held resident so far, in bytes (0 where
// the system cannot say).
std::uint64_t peakResidentBytes();

// The wall-clock time of day in the user's time zone.
struct LocalTime {
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..60
};
LocalTime localTime();

// ---------------------------------------------------------- message boxes

// Writes the text once to stderr ("veltrano: text", the caption before the
// text unless it is the program's name) and shows a modal message box with
// one OK button. Returns when the user has dismissed it, or at once where no
// display is available, the run is unattended (below) or
// VELTRANO_NO_MESSAGE_BOXES is set. The box ends with the program: a
// termination request or the program's death takes it down.
void showMessageBox(const std::string& text, const std::string& caption);

// An unattended run (one that writes a picture, bench or trace file, or ends
// by itself) shows no message boxes: their text goes to stderr only.
void setUnattended(bool unattended);
bool unattended();

// --------------------------------------------------------------- displays

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

struct DisplayMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int refreshRate = 0;  // Hz, 0 when unknown
};

// One display adapter as the saver's monitor list sees it.
struct DisplayDevice {
  std::string adapterName;  // description of the adapter
  std::string monitorName;  // description of its first monitor
  bool attachedToDesktop = false;
  bool primary = false;
  bool mirroring = false;   // a mirroring pseudo-device; takes no slot
  DisplayMode currentMode;  // valid when attached
  int desktopX = 0;         // position on the virtual desktop when attached
  int desktopY = 0;
  // Opaque monitor handle covering the device's rectangle; 0 when none.
  std::uintptr_t monitor = 0;
};

// The run draws into windows of another program: xscreensaver's host
// windows and the preview's parent window are X11 windows. Called before
// the first display call, it makes the back end talk to the window system
// those live in, even where another one is the session's own (Wayland).
void useHostWindowSystem();

// The layers of the desktop a window may live in instead of among the
// ordinary windows, where the compositor has them (Wayland compositors with
// the wlr layer shell: sway, Hyprland, labwc, river, KDE Plasma).
enum class DesktopLayer {
  Ordinary,    // an ordinary window, on no layer
  Background,  // the desktop's background: under every window, takes no input
  Overlay,     // above every window and panel, takes the keyboard
};

// Called before the first display call: the run's windows are surfaces of
// the desktop's layers (WindowRequest::layer). The back end then talks to
// the session's Wayland compositor itself; displayReachable fails, saying
// why, where there is none or it offers no layers. Displays are its outputs,
// named as the compositor names them (DisplayDevice::adapterName).
void useDesktopLayers();

// What the window system lets a program do to the whole display. Wayland
// lets no client switch the video mode, set the gamma ramp or move the
// pointer: a run there keeps the desktop's mode and brightness, and measures
// the pointer's moves from where it was.
struct DisplayControl {
  bool modeSwitch = false;    // full-screen windows may take another video mode
  bool gammaRamp = false;     // getGammaRamp and setGammaRamp can work
  bool pointerWarp = false;   // warpCursor moves the pointer
};
DisplayControl displayControl();

// True when the window system can be reached; otherwise `problem` says why,
// in a sentence for the user ("no display: DISPLAY is not set").
bool displayReachable(std::string& problem);

// The display devices in the order the system lists them.
std::vector<DisplayDevice> displayDevices();

// The current mode of the primary display. False when it cannot be read.
bool desktopMode(DisplayMode& mode);

// Every mode the primary display offers, in the system's order (modes that
// differ only by refresh rate follow one another).
std::vector<DisplayMode> displayModes();

// ----------------------------------------------------------------- windows

using Window = std::uintptr_t;

enum class WindowKind {
  Saver,        // borderless, on top; receives input; may hold the GL context
  BlackCover,   // borderless, on top, shows only black
  Mirror,       // on a desktop layer only: shows the picture of the window
                // holding the GL context, scaled to fill it (cropped, not
                // stretched); elsewhere no such window is made
};

struct WindowRequest {
  WindowKind kind = WindowKind::Saver;
  std::string title;
  Rect rect;                 // position and size on the virtual desktop
  bool fullScreen = false;   // cover a display, switching to `mode` if given
  DisplayMode mode;          // requested full-screen mode (0 × 0 = desktop's)
  bool resizable = false;    // an ordinary desktop window (--window)
  Window embedInto = 0;      // draw into this foreign window instead (xscreensaver)
  bool grabInput = false;    // take the keyboard and the pointer while shown
  // A surface of this desktop layer (after useDesktopLayers), covering the
  // output whose top left corner is rect's; it takes the output's size.
  DesktopLayer layer = DesktopLayer::Ordinary;
  // The window's icon, RGBA rows top first; empty for none (back ends with
  // an icon of their own ignore it).
  int iconWidth = 0, iconHeight = 0;
  std::vector<std::uint8_t> iconRgba;
};

// True when `foreign` names an existing window of the window system (a host
// window given on the command line).
bool windowExists(Window foreign);

// The root window of the default screen (for drawing on the desktop itself);
// 0 when there is no display.
std::uintptr_t desktopRootWindow();

// Makes a window as requested; 0 on failure.
Window createWindow(const WindowRequest& request);

// Shows the window and raises it; `focus` gives it the keyboard focus.
void showWindow(Window window, bool focus);

// Destroys the window; full-screen mode changes made for it are undone. An
// embedded run's host window is left alone.
void destroyWindow(Window window);

// Size of the window's drawable area in pixels (HiDPI aware).
void drawableSize(Window window, int& width, int& height);

// ------------------------------------------------------------ input events

// The small set of window messages the saver's input rules understand.
enum class MessageType {
  Empty,
  KeyDown,        // any ordinary key
  SystemKeyDown,  // a key pressed with Alt, or a system shortcut
  LeftButtonDown,
  RightButtonDown,
  MiddleButtonDown,
  Wheel,
  MouseMove,      // x, y: pointer position in the window's client area
  Close,          // the user or the system asked the window (or the program) to close
  Quit,           // the run is to end (posted by postQuit)
};

struct Message {
  MessageType type = MessageType::Empty;
  Window window = 0;
  int x = 0, y = 0;
};

// Takes the next pending message without waiting. False when none is queued.
bool pollMessage(Message& message);

// Queues a Quit message; pollMessage delivers it after those already queued.
void postQuit();

// Shows or hides the mouse cursor over the saver's windows.
void showCursor(bool visible);

// Moves the pointer to (x, y) in the window's client area.
void warpCursor(Window window, int x, int y);

// -------------------------------------------------------------- GL context

// Creates an OpenGL context on the window (RGBA 8888, depth 24, stencil 8,
// double buffered, compatibility profile) and makes it current.
bool createGlContext(Window window);

// Releases and deletes the context made by createGlContext, if any.
void deleteGlContext();

// Presents the back buffer of the window holding the context. On a desktop
// layer's surface it then waits until the compositor asks for the next
// frame, which it does not while the surface cannot be seen; a termination
// request ends the wait within a fraction of a second.
void swapBuffers();

// Asks for a swap interval: 1 waits for vertical blank, 0 does not.
bool setSwapInterval(int interval);

// Address of a GL or window-system entry point; nullptr when unknown.
void* glProcAddress(const char* name);

// The window-system extension string (GLX's), "" when there is none.
std::string windowSystemExtensions();

// ------------------------------------------------------------------- gamma

// 3 × 256 entries: red, then green, then blue.
struct GammaRamp {
  std::uint16_t red[256];
  std::uint16_t green[256];
  std::uint16_t blue[256];
};

// Reads the current ramp of the output(s) showing `window`. False when the
// display has none or it cannot be read.
bool getGammaRamp(Window window, GammaRamp& ramp);

// Sets the ramp of every output showing `window`. False when refused.
// Setting the very ramp getGammaRamp returned puts back exactly what the
// outputs had, even where their ramps have more than 256 entries.
bool setGammaRamp(Window window, const GammaRamp& ramp);

// --------------------------------------------------------- foreign windows

// A picture in memory: rows top first, 3 bytes (R, G, B) per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Makes a child window covering the whole area of `parent`, a window of
// another program, named `title`, and shows `picture` in it unscaled at the
// top left, black elsewhere (all black when the picture is empty or the
// display cannot show its colours). Returns true once the parent is
// destroyed, which destroys the child with it, or a termination request has
// arrived. Returns false at once, showing nothing, when `parent` is 0, there
// is no display, or `parent` is not a window.
bool showPictureInForeignWindow(Window parent, const Picture& picture, const std::string& title);

// A picture built into the program itself: on Windows the bitmap resource
// numbered `resource` of the executable, read as 8-bit RGB. False, with
// `picture` emptied, where the program carries no such picture (the Linux
// program carries none: its pictures are files in the data folder).
bool builtInPicture(int resource, Picture& picture);

// ------------------------------------------------------------------- sound

// Claims the sound output of this display for this process, for the rest of
// its life. Several instances may run on one display (one per monitor, as
// xscreensaver starts them); only the first to claim plays, the others run
// silent. True when this process holds the claim.
bool claimDisplaySound();

// --------------------------------------------------------------- web pages

// Opens `address` in the user's web browser, without waiting for it; false
// when no browser can be started at all (on Linux: no xdg-open to start).
bool openWebAddress(const std::string& address);

}  // namespace platform
