# The fax list's field filter window.
add_library(qdmx_filterwin STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tfmfiltrofax.cpp ${CMAKE_CURRENT_LIST_DIR}/tfmfiltrofax.h)
target_include_directories(qdmx_filterwin PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qdmx_filterwin PUBLIC qdmx_widgets)
