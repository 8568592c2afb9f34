# Builds every file under asset/ and the Font Awesome fonts (fetched into
# node_modules by the set-up step) into the program's resources.
file(GLOB_RECURSE TAVRIK_ASSETS CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/asset/*)
list(FILTER TAVRIK_ASSETS EXCLUDE REGEX "(^|/)\\.")
set(FA_DIR ${CMAKE_SOURCE_DIR}/node_modules/@fortawesome/fontawesome-free/webfonts)
set(TAVRIK_FONT_FILES)
foreach(f fa-solid-900.ttf fa-regular-400.ttf fa-brands-400.ttf)
  if(EXISTS ${FA_DIR}/${f})
    set_source_files_properties(${FA_DIR}/${f} PROPERTIES QT_RESOURCE_ALIAS fonts/${f})
    list(APPEND TAVRIK_FONT_FILES ${FA_DIR}/${f})
  else()
    # Without it every icon would be an empty box: stop here.
    message(FATAL_ERROR "Icon font ${f} missing from node_modules: run bash tools/setup.sh")
  endif()
endforeach()
if(TAVRIK_ASSETS)
  qt_add_resources(tavrik tavrik_assets PREFIX "/" BASE ${CMAKE_SOURCE_DIR} FILES ${TAVRIK_ASSETS})
endif()
if(TAVRIK_FONT_FILES)
  qt_add_resources(tavrik tavrik_fonts PREFIX "/" FILES ${TAVRIK_FONT_FILES})
endif()
