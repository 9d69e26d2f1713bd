// The extension loader: which OpenGL and window-system extensions the driver
// offers (one flag per catalogue entry), which OpenGL 1.x versions its
// version string names, and the few entry points newer than OpenGL 1.1 that
// the program calls: the multitexture functions and the swap-interval pair.
// Filled once per saver run with the context current; never refreshed.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>

namespace gfx {

constexpr int kGlCatalogueSize = 97;
constexpr int kWindowSystemCatalogueSize = 10;

// OpenGL extensions, in the order they are queried.
extern const char* const kGlExtensionNames[kGlCatalogueSize];
// Window-system extensions under their WGL names, in the order they are
// queried; each is looked for under the GLX name of the same service.
extern const char* const kWindowSystemExtensionNames[kWindowSystemCatalogueSize];
extern const char* const kWindowSystemGlxNames[kWindowSystemCatalogueSize];  // nullptr: no GLX counterpart

// glXSwapIntervalMESA / glXGetSwapIntervalMESA: the GLX pair with the same
// shape as wglSwapIntervalEXT / wglGetSwapIntervalEXT.
using SwapIntervalProc = int (*)(unsigned int interval);
using GetSwapIntervalProc = int (*)();

struct GLExtensions {
  std::uint32_t gl[kGlCatalogueSize] = {};                   // 1 = offered
  std::uint32_t windowSystem[kWindowSystemCatalogueSize] = {};
  std::uint32_t version12 = 0, version13 = 0, version14 = 0;
  std::uint32_t windowSystemStringAvailable = 0;             // the driver lists window-system extensions

  // GL_ARB_multitexture (or, without it, OpenGL 1.3's core functions of the same shape).
  PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
  PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
  PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
  // WGL_EXT_swap_control's pair, from GLX_MESA_swap_control.
  SwapIntervalProc swapInterval = nullptr;
  GetSwapIntervalProc getSwapInterval = nullptr;
};

// The process-wide record; all zero until loadExtensions runs.
GLExtensions& glExtensions();

// Version flags as the loader derives them from a GL_VERSION string: the
// character two places after the first "1." decides ('4' or more: 1.2, 1.3
// and 1.4; '3': 1.2 and 1.3; '2': 1.2). A string without "1." (such as
// "2.1") sets none, and "2.1.2" finds its second part's "1.2".
struct VersionFlags {
  bool version12 = false, version13 = false, version14 = false;
};
VersionFlags versionFlags(const char* version);

// True when the version string starts with major.minor of at least
// (major, minor): the real test for OpenGL 1.3's core multitexturing.
bool versionAtLeast(const char* version, int major, int minor);

// Whole-word search of a space-separated extension string: a match counts
// only when it starts the string or follows a space and ends at a space or
// the string's end. Names that are empty or hold a space are never offered;
// a null string offers nothing.
bool isExtensionOffered(const char* extensions, const std::string& name);
bool isWglExtensionOffered(const char* extensions, const std::string& name);

// The flag of a catalogue entry by name (false for names not in the catalogue).
bool catalogueFlag(const std::string& name);

// What the loader reads from the driver; loadExtensions gathers it from the
// current context and the platform layer.
struct DriverDescription {
  const char* version = nullptr;              // glGetString(GL_VERSION)
  const char* extensions = nullptr;           // glGetString(GL_EXTENSIONS)
  const char* windowSystemExtensions = nullptr;
  void* (*procAddress)(const char* name) = nullptr;
};

// Fills glExtensions() from a driver description and returns the loader
// error flag: 1 when a window-system entry point that was asked for came
// back null (errors of the OpenGL part are cleared before that part runs).
std::uint32_t loadExtensionsFrom(const DriverDescription& driver);

// Fills glExtensions() from the current context; the saver ignores the result.
std::uint32_t loadExtensions();

// True when every multitexture entry point the program calls was found.
bool multitextureAvailable();

// What the saver tells the user, before it ends, when multitextureAvailable()
// is false.
extern const char kMultitextureMissingMessage[];
extern const char kMultitextureMissingCaption[];

}  // namespace gfx
