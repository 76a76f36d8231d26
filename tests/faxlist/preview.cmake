# Suites of the image viewer and its TIFF page decoder, plus the demo that shows a generated fax.
add_library(qdpreview_testsupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tst_qdpreview_support.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_qdpreview_support.h)
target_include_directories(qdpreview_testsupport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qdpreview_testsupport PUBLIC qdmx_preview qdmx_testui qdmx_testtiff Qt6::Test)

add_executable(qdpreview_demo ${CMAKE_CURRENT_LIST_DIR}/tst_qdpreview_demo.cpp)
target_link_libraries(qdpreview_demo PRIVATE qdpreview_testsupport qdmx_coreui)

qdmx_add_test(tst_qdpreview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_qdpreview.cpp LIBS qdpreview_testsupport)
qdmx_add_test(tst_qdpreview_tiff SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_qdpreview_tiff.cpp
              LIBS qdpreview_testsupport)
qdmx_add_test(tst_qdpreview_rotate SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_qdpreview_rotate.cpp
              LIBS qdpreview_testsupport)
