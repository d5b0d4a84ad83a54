# Copies the shipped data beside the built executable. Files the utility changes while it runs
# (config.ini, the user macro files) are copied only when missing, so a rebuild never throws
# away a build-tree run's settings; everything else is refreshed.
file(GLOB_RECURSE entries RELATIVE "${SRC}" "${SRC}/*")
foreach(entry IN LISTS entries)
  if(entry MATCHES "(^|/)(CMakeLists\\.txt|copy_data\\.cmake)$")
    continue()
  endif()
  if(entry MATCHES "^(config\\.ini|Macro_EN\\.dat|Macro_CN\\.dat)$" AND EXISTS "${DST}/${entry}")
    continue()
  endif()
  get_filename_component(dir "${DST}/${entry}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SRC}/${entry}" "${DST}/${entry}" ONLY_IF_DIFFERENT)
endforeach()
