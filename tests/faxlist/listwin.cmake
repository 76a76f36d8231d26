# The fax list window on real widgets (offscreen), a real database through ODBC and the reference
# server over TCP, on SQLite and on PostgreSQL.
add_library(qdmx_listwin_testsupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tst_tfmlistfax_support.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_tfmlistfax_support.h)
target_include_directories(qdmx_listwin_testsupport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qdmx_listwin_testsupport PUBLIC qdmx_faxlistwin qdmx_serveddb qdmx_testui
                      Qt6::Test)

foreach(suite tst_tfmlistfax tst_tfmlistfax_menus tst_tfmlistfax_columns tst_tfmlistfax_actions
        tst_tfmlistfax_tray tst_tfmlistfax_excel)
  qdmx_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp LIBS qdmx_listwin_testsupport
                BOTH_DATABASES GUI)
endforeach()
# The exported workbook is read back with python3's standard library.
target_compile_definitions(tst_tfmlistfax_excel PRIVATE QDMX_XLSX_CELLS="${CMAKE_CURRENT_LIST_DIR}/xlsxcells.py")

# Not a test: logs in to a running server and shows the fax list window; with --shots it saves
# pictures of the window's views and menus and ends.
add_executable(tfmlistfax_demo ${CMAKE_CURRENT_LIST_DIR}/tfmlistfax_demo.cpp)
target_link_libraries(tfmlistfax_demo PRIVATE qdmx_faxlistwin qdmx_session qdmx_testui)
