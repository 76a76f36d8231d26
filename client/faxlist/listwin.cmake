# The fax list window: the main window of the client with its grid, menus, toolbar, server poll
# and the optional columns; minimised, the notification area and its slower poll.
add_library(qdmx_faxlistwin STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax.cpp ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax.h
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_poll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_tray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/traystate.cpp ${CMAKE_CURRENT_LIST_DIR}/traystate.h
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_menus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actionrun.cpp ${CMAKE_CURRENT_LIST_DIR}/actionrun.h
  ${CMAKE_CURRENT_LIST_DIR}/faxfacts.cpp ${CMAKE_CURRENT_LIST_DIR}/faxfacts.h
  ${CMAKE_CURRENT_LIST_DIR}/listmenuitems.cpp ${CMAKE_CURRENT_LIST_DIR}/listmenuitems.h
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_columns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_detail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_excel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_grid.cpp ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_grid.h)
target_include_directories(qdmx_faxlistwin PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qdmx_faxlistwin PUBLIC qdmx_faxlistdata qdmx_session qdmx_filterwin qdmx_book qdmx_cover qdmx_send qdmx_handling qdmx_detail qdmx_messages qdmx_admin qdmx_updates qdmx_serverconfig qdmx_serverupdates qdmx_stats Qt6::Widgets)
