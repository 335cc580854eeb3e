# cmake -DPROBE=... -DFIXTURE=... -DOUTPUT=... -P compare_with_fixture.cmake
# Runs the report probe and compares what it writes with the fixture, byte for byte. The
# fixture holds the bytes every build must write (tools/check-windows-build holds the Windows
# builds to it), so neither side can drift unnoticed.
execute_process(COMMAND ${PROBE} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROBE} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${FIXTURE} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "the probe no longer writes the bytes of ${FIXTURE}: diff ${OUTPUT} ${FIXTURE}")
endif()
