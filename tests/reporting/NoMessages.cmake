# Lists every symbol the given static libraries need from elsewhere and fails
# on the ones that show something to the user or spin an event loop of their own.
set(forbidden
  "tembrook::ShowMessage"
  "tembrook::AskChoice"
  "tembrook::TWaitCursor"
  "QEventLoop::exec"
  "QMessageBox"
  "QApplication::setOverrideCursor"
  "QCoreApplication::processEvents")
set(found "")
foreach(file ${FILES})
  execute_process(COMMAND ${NM} -C --undefined-only ${file} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm could not read ${file}")
  endif()
  get_filename_component(name ${file} NAME)
  foreach(symbol ${forbidden})
    string(FIND "${symbols}" "${symbol}" at)
    if(NOT at EQUAL -1)
      list(APPEND found "${name}: ${symbol}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " lines)
  message(FATAL_ERROR "logic libraries that show messages or wait themselves:\n  ${lines}")
endif()
