# Runs one Java test program: java -Xcheck:jni -cp CLASSPATH MAIN ARGS, with
# the sanitizer runtime preloaded when the library was built with it.
string(REPLACE "|" ";" ARGS "${ARGS}")
string(REPLACE "|" ";" EXPECT "${EXPECT}")
if(PRELOAD)
  set(ENV{LD_PRELOAD} "${PRELOAD}")
endif()
set(ENV{ASAN_OPTIONS} "${ASAN_OPTIONS}")
execute_process(COMMAND "${JAVA}" -Xcheck:jni -Djava.awt.headless=true "-Djava.library.path=${LIBDIR}"
                        -cp "${CLASSPATH}" ${MAIN} ${ARGS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${MAIN} ended with ${rc}")
endif()
foreach(bad "WARNING in native method" "FATAL ERROR in native method" "ERROR: AddressSanitizer"
            "runtime error:")
  string(FIND "${out}${err}" "${bad}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${MAIN}: ${bad}")
  endif()
endforeach()
foreach(line IN LISTS EXPECT)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${MAIN}: missing output line: ${line}")
  endif()
endforeach()
