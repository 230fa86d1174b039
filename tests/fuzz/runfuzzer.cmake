# One bounded libFuzzer run of FUZZER for SECONDS from the seeds in CORPUS: new inputs go to OUT,
# a crash's input to OUT/crash-* (kept there for the report), the repository is left as it is.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/corpus)
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
                        -artifact_prefix=${OUT}/ ${args} ${OUT}/corpus ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${result}); its input is in ${OUT}/")
endif()
