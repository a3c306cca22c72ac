# The stand-in barcode libraries for the driver label printer tests: libbclw32.so in
# drivers/full (all four entries), drivers/no_size (no GetBarCodeSize) and drivers/none
# (none of them), under the test binary folder.
set(fake_barcode_variants full "" no_size FAKE_BARCODE_NO_SIZE none FAKE_BARCODE_NO_ENTRIES)
set(fake_barcode_paths "")
while(fake_barcode_variants)
    list(POP_FRONT fake_barcode_variants variant definition)
    set(fake_target backoffice_labels_fake_barcode_${variant})
    add_library(${fake_target} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/fake_barcode/fake_barcode.cpp)
    target_link_libraries(${fake_target} PRIVATE Qt6::Gui)
    if(definition)
        target_compile_definitions(${fake_target} PRIVATE ${definition})
    endif()
    set_target_properties(${fake_target} PROPERTIES
        OUTPUT_NAME bclw32
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/drivers/${variant})
    add_dependencies(backoffice_labels_test ${fake_target})
endwhile()
suite_build_paths(backoffice_labels_test barcode_test_drivers ${CMAKE_CURRENT_BINARY_DIR}/drivers
                  schema_dir ${CMAKE_SOURCE_DIR}/schema)
