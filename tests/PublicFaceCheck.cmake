# Run by the PublicFace test: builds the planted targets of tests/CMakeLists.txt in the build
# folder BUILD. The one in KEPT keeps to the public faces and must compile; each in REFUSED
# reaches past a face and must fail, and for want of the header it names, not for another reason.
function(build_target target result_name output_name)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_name} ${result} PARENT_SCOPE)
  set(${output_name} "${output}" PARENT_SCOPE)
endfunction()

build_target(${KEPT} result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${KEPT} keeps to the faces but did not compile:\n${output}")
endif()
foreach(case ${REFUSED})
  string(REPLACE "=" ";" parts ${case})
  list(GET parts 0 target)
  list(GET parts 1 header)
  build_target(${target} result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "${target} includes ${header}, past a public face, and compiled")
  endif()
  string(FIND "${output}" "${header}: No such file or directory" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${target} failed, but not for want of ${header}:\n${output}")
  endif()
  message(STATUS "${target}: refused (${header})")
endforeach()
