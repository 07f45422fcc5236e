# How the project's targets are made: one library per source folder, and the check that every
# target is built with the project's options.

# korvane_folder_library(<folder> <what it links>...): the library korvane_<folder>, of every
# .cpp file in src/<folder> (a file added later is picked up at the next build), with the
# headers of src/ for whatever links it. The arguments after the folder go to
# target_link_libraries as they are (PUBLIC korvane_ui PRIVATE korvane_version).
function(korvane_folder_library folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  # The programs' mains (the program's, the teacher's tool's) are built into each program instead.
  list(FILTER sources EXCLUDE REGEX "_entry\\.cpp$")
  add_library(korvane_${folder} STATIC ${sources})
  target_include_directories(korvane_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(korvane_${folder} PUBLIC korvane_options ${ARGN})
endfunction()

# Whether korvane_options is among what <target> links, directly or through what that passes on;
# sets <result> in the caller.
function(korvane_reaches_options target property result)
  get_target_property(items ${target} ${property})
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item STREQUAL "korvane_options")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${item})
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported)
        korvane_reaches_options(${item} INTERFACE_LINK_LIBRARIES found)
        if(found)
          set(${result} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endif()
  endforeach()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# Fails the configuration on a target of the project that is compiled without korvane_options
# (its warnings, sanitizers and fuzzing instrumentation): call it once all targets are made.
function(korvane_check_options)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_directory_property(subfolders DIRECTORY ${folder} SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        korvane_reaches_options(${target} LINK_LIBRARIES found)
        if(NOT found)
          message(FATAL_ERROR "${target} (${folder}) does not link korvane_options")
        endif()
      endif()
    endforeach()
  endwhile()
endfunction()
