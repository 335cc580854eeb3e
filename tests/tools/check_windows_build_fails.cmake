# cmake -DSCRIPT=... -DBUILD=... -DWORK=... -P check_windows_build_fails.cmake
# tools/check-windows-build must fail, naming why, so that the CI step it runs in fails too:
#  - on a build whose nitscope.exe writes its report line by line (a stand-in);
#  - with --require-outputs, on the sound build run where there is no display, so that nitscope
#    ends with its failure line before any output block, as it would in session 0.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/line-writes ${WORK}/no-outputs)
file(COPY ${BUILD}/nitscope_check.exe ${BUILD}/report_probe.exe
          ${BUILD}/tests/standins/line-writes/nitscope.exe
     DESTINATION ${WORK}/line-writes)
execute_process(COMMAND ${SCRIPT} ${WORK}/line-writes RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 1 OR NOT out MATCHES "not ok whole-writes: " OR
   NOT out MATCHES "check-windows-build: nitscope_check.exe found faults")
    message(FATAL_ERROR "line-by-line writes: exit status ${status}, output:\n${out}")
endif()

file(COPY ${BUILD}/nitscope.exe ${BUILD}/nitscope_check.exe ${BUILD}/report_probe.exe
     DESTINATION ${WORK}/no-outputs)
# Without the option the same run passes: the checker finds the failure line due.
foreach(option "" --require-outputs)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env CHECK_WINDOWS_BUILD_DISPLAY=none ${SCRIPT} ${option} ${WORK}/no-outputs
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(option STREQUAL "" AND NOT status EQUAL 0)
        message(FATAL_ERROR "no display, no option: exit status ${status}, output:\n${out}")
    endif()
    if(option STREQUAL "--require-outputs" AND (NOT status EQUAL 1 OR NOT out MATCHES
       "check-windows-build: --require-outputs: nitscope's report has no output block, so no output was compared"))
        message(FATAL_ERROR "no display, --require-outputs: exit status ${status}, output:\n${out}")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
