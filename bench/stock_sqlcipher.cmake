# Run at build time (cmake -P): the engine's stock archive with every name it defines prefixed by
# qv_stock_, and a header that maps the C API's names to them (stock_sqlite3.h).
# In: ARCHIVE, OUT (a folder), AR, NM, OBJCOPY.
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${AR} x ${ARCHIVE} sqlite3.o WORKING_DIRECTORY ${OUT} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${NM} --defined-only --extern-only --format=posix ${OUT}/sqlite3.o
                OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(renames "")
set(header "// Made by bench/stock_sqlcipher.cmake from ${ARCHIVE}.\n#pragma once\n")
foreach(line ${lines})
  string(REGEX REPLACE " .*" "" name "${line}")
  string(APPEND renames "${name} qv_stock_${name}\n")
  string(APPEND header "#define ${name} qv_stock_${name}\n")
endforeach()
file(WRITE ${OUT}/renames.txt "${renames}")
execute_process(COMMAND ${OBJCOPY} --redefine-syms=${OUT}/renames.txt ${OUT}/sqlite3.o ${OUT}/stock_sqlcipher.o
                COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${OUT}/stock_sqlite3_names.h "${header}")
