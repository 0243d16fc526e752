# The configure-time check (cmake/layers.cmake) on small made-up games: one that sees only the
# scene-facing headers passes; one that links the back-end interface, compiles with its include
# directory, or has a back-end header inside an allowed directory is refused with a reason.
# cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -P check_refuses.cmake
cmake_minimum_required(VERSION 3.25)
set(cases
  "clean|"
  "links pe_backend|target_link_libraries(game PRIVATE pe_backend)|links pe_backend"
  "compiles with engine/internal|target_include_directories(game PRIVATE ${SOURCE}/engine/internal)|compiles with"
  "a back-end header in an allowed directory|file(MAKE_DIRECTORY \${CMAKE_SOURCE_DIR}/game/engine/backend)|holds back-end headers")
file(REMOVE_RECURSE ${WORK})
set(n 0)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 line)
  list(LENGTH parts len)
  set(dir ${WORK}/${n})
  math(EXPR n "${n} + 1")
  file(MAKE_DIRECTORY ${dir}/game)
  file(WRITE ${dir}/game/game.cpp "int game() { return 0; }\n")
  file(WRITE ${dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(layers_probe CXX)
include(${SOURCE}/cmake/layers.cmake)
add_library(pe_core INTERFACE)
target_include_directories(pe_core INTERFACE ${SOURCE}/engine/include)
add_library(pe_backend INTERFACE)
target_include_directories(pe_backend INTERFACE ${SOURCE}/engine/internal)
target_link_libraries(pe_backend INTERFACE pe_core)
add_library(game STATIC game/game.cpp)
target_include_directories(game PRIVATE \${CMAKE_SOURCE_DIR}/game)
target_link_libraries(game PRIVATE pe_core)
${line}
panda_check_game_layers(game pe_core \"\${CMAKE_SOURCE_DIR}/game;${SOURCE}/engine/include\")
")
  execute_process(COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -S ${dir} -B ${dir}/build
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(len EQUAL 2)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${name}: refused\n${text}")
    endif()
  else()
    list(GET parts 2 reason)
    if(result EQUAL 0)
      message(FATAL_ERROR "${name}: not refused")
    endif()
    string(REGEX REPLACE "[ \n]+" " " flat "${text}")  # the message comes wrapped
    string(FIND "${flat}" "${reason}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: refused for another reason\n${text}")
    endif()
  endif()
  message(STATUS "${name}: as expected")
endforeach()
