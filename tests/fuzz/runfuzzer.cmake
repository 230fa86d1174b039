# One bounded libFuzzer run of FUZZER for SECONDS from the seeds in CORPUS: new inputs go to OUT,
# a finding's input to OUT/crash-* (or timeout-*, oom-*), its output with the run's counts to
# OUT/log; the repository is left as it is.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/corpus)
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=120 -rss_limit_mb=2048 -print_final_stats=1
                        -artifact_prefix=${OUT}/ ${args} ${OUT}/corpus ${CORPUS}
                RESULT_VARIABLE result OUTPUT_FILE ${OUT}/log ERROR_FILE ${OUT}/log)
file(STRINGS ${OUT}/log runs REGEX "^stat::number_of_executed_units")
message(STATUS "${runs}")
if(NOT result EQUAL 0)
  file(READ ${OUT}/log log)
  message(FATAL_ERROR "${log}\n${FUZZER} found a fault (exit ${result}); its input is in ${OUT}/")
endif()
