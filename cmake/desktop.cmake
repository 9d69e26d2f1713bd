# The Linux desktop's own libraries beyond SDL: XRandR for the CRTC gamma
# ramps of the saver's outputs.
pkg_check_modules(XRANDR REQUIRED IMPORTED_TARGET xrandr)
target_link_libraries(veltrano_platform PUBLIC PkgConfig::XRANDR)
