# The importer's CSV readers: the forests and businesses tables of `import`.
if(TARGET tembrook_import)
  tembrook_add_fuzzer(fuzz_import_forests SOURCES FuzzImportCsv.cpp LIBS tembrook_import GDAL::GDAL)
  tembrook_add_fuzzer(fuzz_import_businesses SOURCES FuzzImportCsv.cpp LIBS tembrook_import GDAL::GDAL)
  target_compile_definitions(fuzz_import_businesses PRIVATE FUZZ_BUSINESSES)
  foreach(target fuzz_import_forests fuzz_import_businesses)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  endforeach()
endif()
