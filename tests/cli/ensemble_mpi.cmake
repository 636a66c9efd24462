# skizza-cli ensemble on two MPI ranks writes the same bands and runs tables, byte for byte, as
# one process with the same seed; also when runs fail, whose messages travel to rank 0.
# Called with CLI (the program), MPIEXEC, MODEL (predator-prey) and WORK (a scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/blow.ini "%model\nX' = r*X^2;\n%commands\nr = 0.1;\nX = 1;\nsimtime 0 2 10\n")

set(launch ${MPIEXEC} -n 2 --oversubscribe)
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(user STREQUAL "0")
  list(APPEND launch --allow-run-as-root)
endif()

function(compare name model)
  set(args ensemble ${model} ${ARGN} --runs-table)
  execute_process(COMMAND ${CLI} ${args} ${WORK}/${name}_runs1.csv -o ${WORK}/${name}1.csv
                  RESULT_VARIABLE code OUTPUT_VARIABLE out1 ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "one process failed (${code}): ${err}")
  endif()
  # Open MPI never frees what it allocates at start, in plugins unloaded before the leak check;
  # the one-process run above checks this program's own memory.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${launch}
                          ${CLI} ${args} ${WORK}/${name}_runs2.csv -o ${WORK}/${name}2.csv
                  RESULT_VARIABLE code OUTPUT_VARIABLE out2 ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "two ranks failed (${code}): ${err}")
  endif()
  if(NOT out1 STREQUAL out2)
    message(FATAL_ERROR "the summaries differ:\n${out1}\n---\n${out2}")
  endif()
  foreach(table ${name} ${name}_runs)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${table}1.csv
                            ${WORK}/${table}2.csv RESULT_VARIABLE differ)
    if(differ)
      message(FATAL_ERROR "${table}: two ranks wrote another table than one process")
    endif()
  endforeach()
  message(STATUS "${name}: alike\n${out2}")
endfunction()

compare(predator_prey ${MODEL} --par "a=normal(0.6,0.05)" --par "c=uniform(0.7,0.9)" --runs 301
        --seed 5)
compare(blow ${WORK}/blow.ini --par "r=uniform(0,0.6)" --runs 31 --seed 2)
