# Assembles the program folder DST from the shipped contents SRC. The folders a user fills
# (save/, the site folder's pages) and "Styles.data" are only created when missing: a rebuild
# never touches what the user made.
foreach(dir template save HTMLFiles HTMLFiles/graphics HTMLFiles/backgrnd servers Help)
  file(MAKE_DIRECTORY "${DST}/${dir}")
endforeach()

file(GLOB_RECURSE shipped RELATIVE "${SRC}" "${SRC}/*")
foreach(rel ${shipped})
  get_filename_component(name "${rel}" NAME)
  if(name STREQUAL ".keep")
    continue()
  endif()
  set(target "${DST}/${rel}")
  if(rel MATCHES "^save/" OR rel STREQUAL "Styles.data" OR rel MATCHES "^HTMLFiles/[^/]*\\.html?$")
    if(NOT EXISTS "${target}")
      configure_file("${SRC}/${rel}" "${target}" COPYONLY)
    endif()
  else()
    file(COPY_FILE "${SRC}/${rel}" "${target}" ONLY_IF_DIFFERENT)
  endif()
endforeach()
