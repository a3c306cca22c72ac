# The fake driver library for the driver-library tests: built as drivers/libcdcauth.so under
# the test binary folder, whose path the tests get from build_paths::native_test_drivers().
add_library(platform_native_fake_driver MODULE ${CMAKE_CURRENT_SOURCE_DIR}/fake_driver/fake_driver.cpp)
set_target_properties(platform_native_fake_driver PROPERTIES
    OUTPUT_NAME cdcauth
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/drivers)
if(TARGET platform_native_test)
    add_dependencies(platform_native_test platform_native_fake_driver)
    suite_build_paths(platform_native_test native_test_drivers ${CMAKE_CURRENT_BINARY_DIR}/drivers)
endif()
