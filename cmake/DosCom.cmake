# DOS .COM programs, built with the machine's own g++ in 16-bit mode: the code
# runs in real mode on a 386 or later, freestanding, with no C++ runtime,
# exceptions or RTTI, laid out by platform/dos/com.ld at offset 100h.
#
#   add_dos_com(TARGET OUTPUT file.COM SOURCES src... [INCLUDE_DIRS dir...]
#               [START start.S] [LINKER_SCRIPT file.ld] [FLAGS flag...])
#
# SOURCES are C++ (.cpp) or assembly (.S) files. START is the start code,
# platform/dos/com_start.S unless given; platform/dos/runtime.cpp is always
# linked. LINKER_SCRIPT is platform/dos/com.ld unless given. DOS_COM_AVAILABLE says whether the compiler can do it; without it
# add_dos_com does nothing.

find_program(DOS_CXX NAMES g++)
set(DOS_COM_AVAILABLE OFF)
if(DOS_CXX)
  set(probe ${CMAKE_BINARY_DIR}/dos_probe)
  file(MAKE_DIRECTORY ${probe})
  file(WRITE ${probe}/probe.cpp "int probe(int x) { return x + 1; }\n")
  execute_process(
    COMMAND ${DOS_CXX} -m16 -ffreestanding -nostdlib -c ${probe}/probe.cpp -o ${probe}/probe.o
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(DOS_COM_AVAILABLE ON)
  endif()
endif()
if(NOT DOS_COM_AVAILABLE)
  message(STATUS "DOS programs: skipped, no g++ that builds 16-bit code (-m16) was found")
endif()

set(DOS_COM_FLAGS
    -m16 -march=i386 -std=c++20 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics
    -fno-stack-protector -fno-use-cxa-atexit -mno-red-zone -mpreferred-stack-boundary=2
    -ffunction-sections -fdata-sections -Wall -Wextra)

function(add_dos_com target)
  if(NOT DOS_COM_AVAILABLE)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 COM "" "OUTPUT;START;LINKER_SCRIPT" "SOURCES;INCLUDE_DIRS;FLAGS")
  if(NOT COM_START)
    set(COM_START ${CMAKE_SOURCE_DIR}/platform/dos/com_start.S)
  endif()
  set(work ${CMAKE_BINARY_DIR}/dos/${target})
  set(includes)
  foreach(dir ${COM_INCLUDE_DIRS})
    list(APPEND includes -I${dir})
  endforeach()
  set(objects)
  foreach(source ${COM_START} ${COM_SOURCES} ${CMAKE_SOURCE_DIR}/platform/dos/runtime.cpp)
    get_filename_component(absolute ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${absolute})
    string(REPLACE "/" "_" flat ${relative})
    set(object ${work}/${flat}.o)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${DOS_CXX} ${DOS_COM_FLAGS} ${COM_FLAGS} ${includes} -MD -MF ${object}.d
              -c ${absolute} -o ${object}
      DEPENDS ${absolute}
      DEPFILE ${object}.d
      COMMENT "DOS: compiling ${relative}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(linker_script ${CMAKE_SOURCE_DIR}/platform/dos/com.ld)
  if(COM_LINKER_SCRIPT)
    set(linker_script ${COM_LINKER_SCRIPT})
  endif()
  add_custom_command(
    OUTPUT ${COM_OUTPUT}
    COMMAND ${DOS_CXX} -m16 -nostdlib -static -Wl,-T,${linker_script} -Wl,--gc-sections
            -Wl,-Map,${work}/${target}.map -o ${COM_OUTPUT} ${objects}
    DEPENDS ${objects} ${linker_script}
    COMMENT "DOS: linking ${COM_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${COM_OUTPUT})
endfunction()

# An include root for a DOS program: a folder of links, like pc_include_root's,
# where some header paths lead to DOS-side versions of the same interface.
#   dos_include_root(ROOT folder [LINKS include=source...] [HEADERS pattern...]
#                    [TREES folder...])
# LINKS maps one include path to another file of the tree; HEADERS and TREES
# link files under their own paths.
function(dos_include_root)
  cmake_parse_arguments(PARSE_ARGV 0 DIR "" "ROOT" "LINKS;HEADERS;TREES")
  set(pairs ${DIR_LINKS})
  foreach(pattern ${DIR_HEADERS})
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${pattern})
    foreach(header ${found})
      list(APPEND pairs "${header}=${header}")
    endforeach()
  endforeach()
  foreach(folder ${DIR_TREES})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
         ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.inc)
    foreach(header ${found})
      list(APPEND pairs "${header}=${header}")
    endforeach()
  endforeach()
  file(REMOVE_RECURSE ${DIR_ROOT})
  foreach(pair ${pairs})
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 include)
    list(GET parts 1 source)
    get_filename_component(folder ${DIR_ROOT}/${include} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${source} ${DIR_ROOT}/${include} SYMBOLIC)
  endforeach()
endfunction()
