# qdmx_add_test(<name> SOURCES <files...> LIBS <targets...> [BOTH_DATABASES] [GUI])
#
# Builds one Qt Test executable and registers it with CTest. With BOTH_DATABASES the suite is
# registered twice, once per backend (QDMX_TEST_BACKEND=sqlite / postgres); the PostgreSQL run needs
# the throwaway server that scripts/test starts (QDMX_TEST_PGPORT and friends in the environment).
function(qdmx_add_test name)
  cmake_parse_arguments(T "BOTH_DATABASES;GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  set(env "QT_QPA_PLATFORM=offscreen")
  if(T_BOTH_DATABASES)
    add_test(NAME ${name}_sqlite COMMAND ${name})
    set_tests_properties(${name}_sqlite PROPERTIES ENVIRONMENT "${env};QDMX_TEST_BACKEND=sqlite"
                         LABELS "sqlite" TIMEOUT 600)
    add_test(NAME ${name}_postgres COMMAND ${name})
    set_tests_properties(${name}_postgres PROPERTIES ENVIRONMENT "${env};QDMX_TEST_BACKEND=postgres"
                         LABELS "postgres" TIMEOUT 600)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  endif()
endfunction()
