# cmake -DSCRIPT=... -DBUILD=... -DWORK=... -P check_windows_build_fails.cmake
# tools/check-windows-build on a build whose nitscope.exe writes its report line by line (a
# stand-in) must fail, naming the checker's finding: the CI step it runs in then fails too.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${BUILD}/nitscope_check.exe ${BUILD}/report_probe.exe
          ${BUILD}/tests/windows/standins/line-writes/nitscope.exe
     DESTINATION ${WORK})
execute_process(COMMAND ${SCRIPT} ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 1 OR NOT out MATCHES "not ok whole-writes: " OR
   NOT out MATCHES "check-windows-build: nitscope_check.exe found faults")
    message(FATAL_ERROR "exit status ${status}, output:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
