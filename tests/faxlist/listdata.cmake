# The fax list's data layer: query building, column block and cell drawing without a database;
# the paged list model on real databases through ODBC, on SQLite and on PostgreSQL.
foreach(suite tst_faxquery tst_faxcolumns_layout tst_faxcelldelegate tst_excelsheet)
  qdmx_add_test(${suite} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${suite}.cpp LIBS qdmx_faxlistdata)
endforeach()
qdmx_add_test(tst_faxlistmodel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_faxlistmodel.cpp
              LIBS qdmx_faxlistdata qdmx_testdb BOTH_DATABASES)
