# The field filter window on real widgets and a real database, on SQLite and on PostgreSQL.
qdmx_add_test(tst_tfmfiltrofax SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tfmfiltrofax.cpp
              LIBS qdmx_filterwin qdmx_testui qdmx_testdb BOTH_DATABASES)
