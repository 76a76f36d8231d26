# The fax list's data layer: the list query, the paged list model, the column block of the
# user's settings, the cell drawing and its pictures; the spreadsheet export's sheet and file.
set(QDMX_FAXLISTDATA_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(qdmx_faxlistdata STATIC
  ${QDMX_FAXLISTDATA_DIR}/faxquery.cpp ${QDMX_FAXLISTDATA_DIR}/faxquery.h
  ${QDMX_FAXLISTDATA_DIR}/faxlistcolumns.cpp ${QDMX_FAXLISTDATA_DIR}/faxlistcolumns.h
  ${QDMX_FAXLISTDATA_DIR}/faxcolumnlayout.cpp ${QDMX_FAXLISTDATA_DIR}/faxcolumnlayout.h
  ${QDMX_FAXLISTDATA_DIR}/faxpagequery.cpp ${QDMX_FAXLISTDATA_DIR}/faxpagequery.h
  ${QDMX_FAXLISTDATA_DIR}/faxpagecache.cpp ${QDMX_FAXLISTDATA_DIR}/faxpagecache.h
  ${QDMX_FAXLISTDATA_DIR}/faxpagereading.cpp ${QDMX_FAXLISTDATA_DIR}/faxpagereading.h
  ${QDMX_FAXLISTDATA_DIR}/faxpagereader.cpp ${QDMX_FAXLISTDATA_DIR}/faxpagereader.h
  ${QDMX_FAXLISTDATA_DIR}/faxlistmodel.cpp ${QDMX_FAXLISTDATA_DIR}/faxlistmodel.h
  ${QDMX_FAXLISTDATA_DIR}/faxcelllook.cpp ${QDMX_FAXLISTDATA_DIR}/faxcelllook.h
  ${QDMX_FAXLISTDATA_DIR}/faxcelldelegate.cpp ${QDMX_FAXLISTDATA_DIR}/faxcelldelegate.h
  ${QDMX_FAXLISTDATA_DIR}/faxicons.cpp ${QDMX_FAXLISTDATA_DIR}/faxicons.h
  ${QDMX_FAXLISTDATA_DIR}/faxicons.qrc
  ${QDMX_FAXLISTDATA_DIR}/excelsheet.cpp ${QDMX_FAXLISTDATA_DIR}/excelsheet.h
  ${QDMX_FAXLISTDATA_DIR}/xlsxfile.cpp ${QDMX_FAXLISTDATA_DIR}/xlsxfile.h
  ${QDMX_FAXLISTDATA_DIR}/excelexport.cpp ${QDMX_FAXLISTDATA_DIR}/excelexport.h)
target_include_directories(qdmx_faxlistdata PUBLIC ${QDMX_FAXLISTDATA_DIR})
target_link_libraries(qdmx_faxlistdata PUBLIC qdmx_db qdmx_core Qt6::Widgets Qt6::Sql Qt6::Svg PRIVATE PkgConfig::XLSXWRITER)
