# veltrano.scr's Windows resources (resources/veltrano.rc): the dialogs, the
# dialog's picture (bitmap 107), the preview's picture (bitmap 112) and the
# icon (111). The pictures are the ones the Linux build renders (beside its
# data.rar) and its icon drawings, converted at build time with netpbm
# (PNG to 24-bit BMP) and icoutils (PNGs to ICO); windres compiles the script
# into an object linked into veltrano.scr.
# Needs native_data_dir, the folder of the Linux build's data.rar.
find_program(VELTRANO_PNGTOPNM pngtopnm REQUIRED)
find_program(VELTRANO_PPMTOBMP ppmtobmp REQUIRED)
find_program(VELTRANO_ICOTOOL icotool REQUIRED)

set(resource_dir ${CMAKE_BINARY_DIR}/resources)
set(native_icon_dir ${native_data_dir}/../icons/hicolor)
file(MAKE_DIRECTORY ${resource_dir})

foreach(picture dialog preview)
  add_custom_command(
    OUTPUT ${resource_dir}/${picture}.bmp
    COMMAND sh -c "\"$0\" -quiet \"$2\" | \"$1\" -quiet -bpp=24 > \"$3\""
            ${VELTRANO_PNGTOPNM} ${VELTRANO_PPMTOBMP} ${native_data_dir}/${picture}.png ${resource_dir}/${picture}.bmp
    DEPENDS ${native_data_dir}/${picture}.png
    COMMENT "Converting the ${picture} picture to a bitmap resource"
    VERBATIM)
endforeach()

# The small sizes as icon images, the large one as PNG inside the icon.
set(icon_images "")
foreach(size 32 48 64)
  list(APPEND icon_images ${native_icon_dir}/${size}x${size}/apps/veltrano.png)
endforeach()
set(large_icon ${native_icon_dir}/256x256/apps/veltrano.png)
add_custom_command(
  OUTPUT ${resource_dir}/veltrano.ico
  COMMAND ${VELTRANO_ICOTOOL} -c -o ${resource_dir}/veltrano.ico ${icon_images} -r ${large_icon}
  DEPENDS ${icon_images} ${large_icon}
  COMMENT "Making the icon resource"
  VERBATIM)

set(VELTRANO_RESOURCE_OBJECT ${resource_dir}/veltrano_rc.o)
add_custom_command(
  OUTPUT ${VELTRANO_RESOURCE_OBJECT}
  COMMAND ${CMAKE_RC_COMPILER} -I ${CMAKE_SOURCE_DIR} -I ${resource_dir}
          -i ${CMAKE_SOURCE_DIR}/resources/veltrano.rc -o ${VELTRANO_RESOURCE_OBJECT}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/veltrano.rc ${CMAKE_SOURCE_DIR}/resources/resource_ids.h
          ${resource_dir}/dialog.bmp ${resource_dir}/preview.bmp ${resource_dir}/veltrano.ico
  COMMENT "Compiling the Windows resources"
  VERBATIM)
