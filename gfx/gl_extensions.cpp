// The extension loader; see gl_extensions.h.
#include "gfx/gl_extensions.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace gfx {

// A name's position here is its index into GLExtensions::gl; kArbMultitexture depends on
// GL_ARB_multitexture staying at entry 5.
const char* const kGlExtensionNames[kGlCatalogueSize] = {
    "GL_ARB_depth_texture", "GL_ARB_fragment_program", "GL_ARB_imaging", "GL_ARB_matrix_palette",
    "GL_ARB_multisample", "GL_ARB_multitexture", "GL_ARB_point_parameters", "GL_ARB_shadow",
    "GL_ARB_shadow_ambient", "GL_ARB_texture_border_clamp", "GL_ARB_texture_compression",
    "GL_ARB_texture_cube_map", "GL_ARB_texture_env_add", "GL_ARB_texture_env_combine",
    "GL_ARB_texture_env_crossbar", "GL_ARB_texture_env_dot3", "GL_ARB_texture_mirrored_repeat",
    "GL_ARB_transpose_matrix", "GL_ARB_vertex_blend", "GL_ARB_vertex_buffer_object", "GL_ARB_vertex_program",
    "GL_ARB_window_pos", "GL_EXT_abgr", "GL_EXT_bgra", "GL_EXT_blend_color", "GL_EXT_blend_func_separate",
    "GL_EXT_blend_minmax", "GL_EXT_blend_subtract", "GL_EXT_compiled_vertex_array", "GL_EXT_cull_vertex",
    "GL_EXT_draw_range_elements", "GL_EXT_fog_coord", "GL_EXT_multi_draw_arrays", "GL_EXT_point_parameters",
    "GL_EXT_secondary_color", "GL_EXT_separate_specular_color", "GL_EXT_shadow_funcs",
    "GL_EXT_stencil_two_side", "GL_EXT_stencil_wrap", "GL_EXT_texture_compression_s3tc",
    "GL_EXT_texture_env_combine", "GL_EXT_texture_filter_anisotropic", "GL_EXT_texture_lod_bias",
    "GL_EXT_vertex_shader", "GL_EXT_vertex_weighting", "GL_ATI_draw_buffers", "GL_ATI_element_array",
    "GL_ATI_envmap_bumpmap", "GL_ATI_fragment_shader", "GL_ATI_map_object_buffer", "GL_ATI_pn_triangles",
    "GL_ATI_point_cull_mode", "GL_ATI_separate_stencil", "GL_ATI_text_fragment_shader",
    "GL_ATI_texture_env_combine3", "GL_ATI_texture_float", "GL_ATI_texture_mirror_once",
    "GL_ATI_vertex_array_object", "GL_ATI_vertex_attrib_array_object", "GL_ATI_vertex_streams",
    "GL_ATIX_point_sprites", "GL_ATIX_texture_env_route", "GL_HP_occlusion_test", "GL_NV_blend_square",
    "GL_NV_copy_depth_to_color", "GL_NV_depth_clamp", "GL_NV_element_array", "GL_NV_evaluators",
    "GL_NV_fence", "GL_NV_float_buffer", "GL_NV_fog_distance", "GL_NV_fragment_program", "GL_NV_half_float",
    "GL_NV_light_max_exponent", "GL_NV_occlusion_query", "GL_NV_packed_depth_stencil",
    "GL_NV_pixel_data_range", "GL_NV_point_sprite", "GL_NV_primitive_restart", "GL_NV_register_combiners",
    "GL_NV_register_combiners2", "GL_NV_texgen_reflection", "GL_NV_texture_env_combine4",
    "GL_NV_texture_expand_normal", "GL_NV_texture_rectangle", "GL_NV_texture_shader", "GL_NV_texture_shader2",
    "GL_NV_texture_shader3", "GL_NV_vertex_array_range", "GL_NV_vertex_array_range2", "GL_NV_vertex_program",
    "GL_NV_vertex_program1_1", "GL_NV_vertex_program2", "GL_SGIS_generate_mipmap", "GL_SGIS_texture_lod",
    "GL_SGIX_depth_texture", "GL_SGIX_shadow",
};

// These indices select the windowSystem flags, and catalogueFlag looks names up here;
// WGL_EXT_swap_control must stay at entry 7 for kWglEXTSwapControl.
const char* const kWindowSystemExtensionNames[kWindowSystemCatalogueSize] = {
    "WGL_ARB_buffer_region", "WGL_ARB_make_current_read", "WGL_ARB_multisample", "WGL_ARB_pbuffer",
    "WGL_ARB_pixel_format", "WGL_ARB_render_texture", "WGL_ATI_pixel_format_float", "WGL_EXT_swap_control",
    "WGL_NV_render_depth_texture", "WGL_NV_render_texture_rectangle",
};

// Slot for slot, this gives the GLX string that is actually searched for each catalogue entry; a
// nullptr slot has no counterpart, and its flag always stays false.
const char* const kWindowSystemGlxNames[kWindowSystemCatalogueSize] = {
    nullptr, "GLX_SGI_make_current_read", "GLX_ARB_multisample", "GLX_SGIX_pbuffer",
    "GLX_SGIX_fbconfig", nullptr, "GLX_ARB_fbconfig_float", "GLX_MESA_swap_control",
    nullptr, nullptr,
};

const char kMultitextureMissingMessage[] =
    "Veltrano needs OpenGL multitexturing (GL_ARB_multitexture or OpenGL 1.3), "
    "which this graphics driver does not offer. The screen saver cannot run.";
const char kMultitextureMissingCaption[] = "Veltrano";

namespace {

// Both constants must follow any reordering of the tables above.
constexpr int kArbMultitexture = 5;       // index in kGlExtensionNames
constexpr int kWglEXTSwapControl = 7;     // index in kWindowSystemExtensionNames

// Set to 1 by fetch whenever a lookup yields null; loadExtensionsFrom clears it at its start and
// again before the window-system part.
std::uint32_t loaderError = 0;

template <typename Proc>
void fetch(const DriverDescription& driver, Proc& target, const char* name) {
  // A driver without procAddress gives a null target, which counts as a failed lookup; the
  // template lets one body assign every function-pointer type.
  target = reinterpret_cast<Proc>(driver.procAddress ? driver.procAddress(name) : nullptr);
  if (!target) loaderError = 1;
}

bool hasAllMultitexture(const GLExtensions& e) {
  // True only when all four entry points resolved.
  return e.glActiveTextureARB && e.glClientActiveTextureARB && e.glMultiTexCoord2fARB && e.glMultiTexCoord2fvARB;
}

}  // namespace

GLExtensions& glExtensions() {
  // One shared table, built on first use; each loadExtensionsFrom overwrites it whole.
  static GLExtensions extensions;
  return extensions;
}

VersionFlags versionFlags(const char* version) {
  VersionFlags flags;
  if (!version) return flags;
  // The first "1." found decides, and the character after it is the minor digit: "1.3.0" gives 1.2
  // and 1.3, "1.5" gives all three, and "2.0" gives none.
  const char* found = std::strstr(version, "1.");
  if (!found) return flags;
  // For a string ending in "1.", this reads the terminator, which is below '2', so no flag is set.
  const char minor = found[2];
  if (minor >= '4') {
    flags.version12 = flags.version13 = flags.version14 = true;
  } else if (minor == '3') {
    flags.version12 = flags.version13 = true;
  } else if (minor == '2') {
    flags.version12 = true;
  }
  return flags;
}

bool versionAtLeast(const char* version, int major, int minor) {
  int foundMajor = 0, foundMinor = 0;
  // The leading major.minor is read: "1.3.0 Mesa" gives 1 and 3, which passes a 1.3 test, and
  // "2.0" passes it because its major is greater; text not starting with two numbers fails.
  if (!version || std::sscanf(version, "%d.%d", &foundMajor, &foundMinor) != 2) return false;
  return foundMajor > major || (foundMajor == major && foundMinor >= minor);
}

bool isExtensionOffered(const char* extensions, const std::string& name) {
  // Empty names and names with spaces are refused, since they could match across or between words
  // of the list.
  if (!extensions || name.empty() || name.find(' ') != std::string::npos) return false;
  const char* search = extensions;
  while (const char* match = std::strstr(search, name.c_str())) {
    const char* end = match + name.size();
    // A match counts only as a whole word: searching for GL_ARB_shadow inside
    // GL_ARB_shadow_ambient ends at '_', so the search resumes after it.
    const bool startsWord = match == extensions || match[-1] == ' ';
    const bool endsWord = *end == ' ' || *end == '\0';
    if (startsWord && endsWord) return true;
    search = end;
  }
  return false;
}

bool isWglExtensionOffered(const char* extensions, const std::string& name) {
  return isExtensionOffered(extensions, name);
}

// The GL table is searched first, then the window-system table; an unknown name gives false.
bool catalogueFlag(const std::string& name) {
  const GLExtensions& e = glExtensions();
  for (int i = 0; i < kGlCatalogueSize; ++i) {
    if (name == kGlExtensionNames[i]) return e.gl[i] != 0;
  }
  for (int i = 0; i < kWindowSystemCatalogueSize; ++i) {
    if (name == kWindowSystemExtensionNames[i]) return e.windowSystem[i] != 0;
  }
  return false;
}

std::uint32_t loadExtensionsFrom(const DriverDescription& driver) {
  GLExtensions& e = glExtensions();
  // Everything is cleared so that flags and pointers from an earlier driver never survive.
  e = GLExtensions{};
  loaderError = 0;

  // OpenGL: version flags and catalogue flags need a version string.
  if (driver.version) {
    const VersionFlags flags = versionFlags(driver.version);
    e.version12 = flags.version12;
    e.version13 = flags.version13;
    e.version14 = flags.version14;
    for (int i = 0; i < kGlCatalogueSize; ++i) e.gl[i] = isExtensionOffered(driver.extensions, kGlExtensionNames[i]);
  }
  // The suffixed entry points are fetched only when GL_ARB_multitexture is listed.
  if (e.gl[kArbMultitexture]) {
    fetch(driver, e.glActiveTextureARB, "glActiveTextureARB");
    fetch(driver, e.glClientActiveTextureARB, "glClientActiveTextureARB");
    fetch(driver, e.glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    fetch(driver, e.glMultiTexCoord2fvARB, "glMultiTexCoord2fvARB");
  }
  // OpenGL 1.3 made the same functions core under names without the suffix.
  if (!hasAllMultitexture(e) && versionAtLeast(driver.version, 1, 3)) {
    // All four are fetched again under core names, replacing any suffixed pointers found above, so
    // the set comes from one naming.
    fetch(driver, e.glActiveTextureARB, "glActiveTexture");
    fetch(driver, e.glClientActiveTextureARB, "glClientActiveTexture");
    fetch(driver, e.glMultiTexCoord2fARB, "glMultiTexCoord2f");
    fetch(driver, e.glMultiTexCoord2fvARB, "glMultiTexCoord2fv");
  }

  // Window system: only its own errors reach the result.
  loaderError = 0;
  const char* windowSystem = driver.windowSystemExtensions;
  // A null or empty string counts as unavailable, and every windowSystem flag stays false.
  e.windowSystemStringAvailable = windowSystem && *windowSystem;
  if (e.windowSystemStringAvailable) {
    for (int i = 0; i < kWindowSystemCatalogueSize; ++i) {
      const char* glxName = kWindowSystemGlxNames[i];
      // Only the GLX name is searched, even though the flag is indexed by the WGL catalogue.
      e.windowSystem[i] = glxName && isWglExtensionOffered(windowSystem, glxName);
    }
  }
  // The swap-interval pointers are fetched only when GLX_MESA_swap_control is offered.
  if (e.windowSystem[kWglEXTSwapControl]) {
    fetch(driver, e.swapInterval, "glXSwapIntervalMESA");
    fetch(driver, e.getSwapInterval, "glXGetSwapIntervalMESA");
  }
  // 0, or 1 when a swap-interval lookup failed; multitexture failures show through
  // multitextureAvailable instead.
  return loaderError;
}

std::uint32_t loadExtensions() {
  // Held in a local variable because the driver description keeps only its c_str pointer, which
  // must stay valid through loadExtensionsFrom.
  const std::string windowSystem = platform::windowSystemExtensions();
  DriverDescription driver;
  // These strings come from whichever GL context is current when this is called.
  driver.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  driver.extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  driver.windowSystemExtensions = windowSystem.c_str();
  driver.procAddress = platform::glProcAddress;
  return loadExtensionsFrom(driver);
}

// True when all four multitexture pointers resolved, under either the suffixed or the core names.
bool multitextureAvailable() { return hasAllMultitexture(glExtensions()); }

}  // namespace gfx
