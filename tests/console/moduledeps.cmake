# The module loads at every start of the console: the libraries it needs only for one task (sound,
# sound files, FTP and mail, dialog forms, name look-ups) are opened at their first use, never with the module.
execute_process(COMMAND ldd ${MODULE} OUTPUT_VARIABLE needed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ldd ${MODULE} failed")
endif()
string(REGEX MATCHALL "lib(Qt6Multimedia|pulse|sndfile|samplerate|curl|Qt6UiTools|Qt6Network)[^ ]*" found "${needed}")
if(found)
  list(JOIN found ", " text)
  message(FATAL_ERROR "${MODULE} loads at start what it needs only on demand: ${text}")
endif()
