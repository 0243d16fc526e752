# The web build (emscripten): the core, the game, the web back end and the page. Its C libraries
# come from scripts/web-deps, built from Debian's sources into a cache outside the clone; nothing
# is downloaded while building (emscripten's own ports never are used).
set(PANDA_WEB ON)
set(PANDA_DESKTOP OFF)
set(PANDA_JNI OFF)
set(PANDA_BENCH OFF)
set(PANDA_TOOLS OFF)
set(PANDA_FUZZ OFF)
set(BUILD_TESTING OFF)

set(PANDA_WEB_DEPS "" CACHE PATH "The web libraries' prefix (scripts/web-deps prints it)")
if(DEFINED ENV{PANDA_WEB_DEPS} AND NOT "$ENV{PANDA_WEB_DEPS}" STREQUAL "")
  set(PANDA_WEB_DEPS "$ENV{PANDA_WEB_DEPS}" CACHE PATH "" FORCE)
endif()
if(NOT PANDA_WEB_DEPS OR NOT EXISTS "${PANDA_WEB_DEPS}/.complete")
  message(FATAL_ERROR "The web build needs its libraries: run scripts/web-deps and pass the folder "
                      "it prints as PANDA_WEB_DEPS (scripts/web does both)")
endif()

function(_panda_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${PANDA_WEB_DEPS}/lib/${file}"
                        INTERFACE_INCLUDE_DIRECTORIES "${PANDA_WEB_DEPS}/include")
  foreach(dep ${ARGN})
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${dep})
  endforeach()
endfunction()
_panda_web_library(ZLIB::ZLIB libz.a)
_panda_web_library(PNG::PNG libpng16.a ZLIB::ZLIB)
_panda_web_library(PkgConfig::PLIST libplist-2.0.a)
