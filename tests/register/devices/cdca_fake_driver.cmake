# The stand-in card-authorization drivers of the driver-link tests, each built as
# cdca_fakes/<variant>/libcdcauth.so under the test binary folder; the tests copy one into a
# drivers folder of their own under the DLL name they need, and get the folder of the
# variants from build_paths::cdca_fakes().
set(cdca_fakes_dir ${CMAKE_CURRENT_BINARY_DIR}/cdca_fakes)
foreach(variant full no_init minimal no_82)
    set(fake register_devices_cdca_fake_${variant})
    add_library(${fake} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/cdca_fake/cdca_fake_driver.cpp)
    set_target_properties(${fake} PROPERTIES OUTPUT_NAME cdcauth LIBRARY_OUTPUT_DIRECTORY ${cdca_fakes_dir}/${variant})
    if(variant STREQUAL "no_init")
        target_compile_definitions(${fake} PRIVATE CDCA_FAKE_NO_INIT)
    elseif(variant STREQUAL "minimal")
        target_compile_definitions(${fake} PRIVATE CDCA_FAKE_MINIMAL)
    elseif(variant STREQUAL "no_82")
        target_compile_definitions(${fake} PRIVATE CDCA_FAKE_NO_82)
    endif()
    if(TARGET register_devices_test)
        add_dependencies(register_devices_test ${fake})
    endif()
endforeach()
if(TARGET register_devices_test)
    suite_build_paths(register_devices_test cdca_fakes ${cdca_fakes_dir})
    target_link_libraries(register_devices_test PRIVATE suite_test_support_register)
endif()
