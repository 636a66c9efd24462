# A core layer is every .cpp below src/<name>, built as the static library skizza_<name>.
# Globbing keeps the build files untouched when a layer gains a file.
function(skizza_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  set(deps)
  foreach(dep ${ARGN})
    list(APPEND deps skizza_${dep})
  endforeach()
  if(sources)
    add_library(skizza_${name} STATIC ${sources})
    target_include_directories(skizza_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(skizza_${name} PUBLIC ${deps})
  else()
    add_library(skizza_${name} INTERFACE)
    target_include_directories(skizza_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(skizza_${name} INTERFACE ${deps})
  endif()
endfunction()

set(SKIZZA_CORE_LIBS skizza_editor skizza_analysis skizza_sim skizza_exchange skizza_units
    skizza_render skizza_modelfile skizza_scheme skizza_expr)
