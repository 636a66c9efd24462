# Fails when a core file includes Qt, when an include points to a layer above its own, or when
# the picture library reaches for the widgets.
# Run as: cmake -DSOURCE_ROOT=<repo> -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)
set(allowed_expr expr)
set(allowed_scheme scheme expr)
set(allowed_modelfile modelfile scheme expr)
set(allowed_render render scheme expr)
set(allowed_sim sim modelfile scheme expr)
set(allowed_analysis analysis sim modelfile scheme expr)
set(allowed_editor editor analysis sim modelfile scheme expr)
# The picture library stands on Qt Gui and Svg and the core below the simulator.
set(allowed_picture picture render scheme expr modelfile)
set(all_layers expr scheme modelfile render sim analysis editor picture gui cli app)

set(faults)
# Adds a fault for every include of a folder of src/<layer> that matches the forbidden pattern
# or names a layer the folder may not use.
function(check_layer layer forbidden what)
  file(GLOB_RECURSE files ${SOURCE_ROOT}/src/${layer}/*.h ${SOURCE_ROOT}/src/${layer}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    file(RELATIVE_PATH shown ${SOURCE_ROOT} ${file})
    foreach(line ${includes})
      if(line MATCHES "${forbidden}")
        list(APPEND faults "${shown}: ${what}: ${line}")
      endif()
      if(line MATCHES "\"([a-z_]+)/")
        set(target ${CMAKE_MATCH_1})
        if(target IN_LIST all_layers AND NOT target IN_LIST allowed_${layer})
          list(APPEND faults "${shown}: ${layer} includes a layer above it: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

foreach(layer expr scheme modelfile render sim analysis editor)
  check_layer(${layer} "<Q[A-Za-z]*[>/]" "a core file includes Qt")
endforeach()
check_layer(picture "<Q(Widget|Application|Dialog|MainWindow|Chart)" "the picture library reaches for the widgets")

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "Every core include points to its own layer or one below it.")
