# The scripted UI services that GUI tests install in place of the real dialogs.
add_library(qdmx_testui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/scriptedui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scriptedui.h
  ${CMAKE_CURRENT_LIST_DIR}/guitest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guitest.h
  ${CMAKE_CURRENT_LIST_DIR}/demologin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demologin.h)
target_include_directories(qdmx_testui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qdmx_testui PUBLIC qdmx_widgets Qt6::Widgets Qt6::Test)
