# Libraries of the grid's spreadsheet export: libxlsxwriter for .xlsx, libgsf's OLE2 container for .xls.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(LIBGSF REQUIRED IMPORTED_TARGET libgsf-1)
add_library(ui_kit_extra_libs INTERFACE)
target_link_libraries(ui_kit_extra_libs INTERFACE PkgConfig::XLSXWRITER PkgConfig::LIBGSF)
