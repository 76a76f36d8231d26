# The image viewer TQDPreview and the TIFF page decoder it shares with other windows.
add_library(qdmx_preview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tiffpages.cpp ${CMAKE_CURRENT_LIST_DIR}/tiffpages.h
  ${CMAKE_CURRENT_LIST_DIR}/qdpreview.cpp ${CMAKE_CURRENT_LIST_DIR}/qdpreview.h
  ${CMAKE_CURRENT_LIST_DIR}/qdpreview_canvas.cpp ${CMAKE_CURRENT_LIST_DIR}/qdpreview_canvas.h
  ${CMAKE_CURRENT_LIST_DIR}/qdpreview_fit.cpp ${CMAKE_CURRENT_LIST_DIR}/qdpreview_fit.h
  ${CMAKE_CURRENT_LIST_DIR}/qdpreview_glyphs.cpp ${CMAKE_CURRENT_LIST_DIR}/qdpreview_glyphs.h
  ${CMAKE_CURRENT_LIST_DIR}/qdpreview_print.cpp ${CMAKE_CURRENT_LIST_DIR}/qdpreview_print.h
  ${CMAKE_CURRENT_LIST_DIR}/qdpreview_rotate.cpp ${CMAKE_CURRENT_LIST_DIR}/qdpreview_rotate.h
  ${CMAKE_CURRENT_LIST_DIR}/qdpreview_scale.cpp ${CMAKE_CURRENT_LIST_DIR}/qdpreview_scale.h)
target_include_directories(qdmx_preview PUBLIC ${CMAKE_CURRENT_LIST_DIR}
                           ${PROJECT_SOURCE_DIR}/client/core)
target_link_libraries(qdmx_preview PUBLIC Qt6::Widgets Qt6::PrintSupport PRIVATE PkgConfig::TIFF)
