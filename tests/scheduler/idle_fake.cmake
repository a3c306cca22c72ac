# The stand-in idle-hook libraries of the engine's tests, each built as
# idle_fakes/<variant>/libtwproc.so under the test binary folder: "full" (the three entries)
# and "no_last_error" (without LastError). The tests name the variant's folder as the drivers
# folder and get the folder of the variants from build_paths::idle_fakes().
set(idle_fakes_dir ${CMAKE_CURRENT_BINARY_DIR}/idle_fakes)
foreach(variant full no_last_error)
    set(fake scheduler_idle_fake_${variant})
    add_library(${fake} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/idle_fake/idle_fake_library.cpp)
    if(variant STREQUAL "no_last_error")
        target_compile_definitions(${fake} PRIVATE IDLE_FAKE_NO_LAST_ERROR)
    endif()
    set_target_properties(${fake} PROPERTIES OUTPUT_NAME twproc LIBRARY_OUTPUT_DIRECTORY ${idle_fakes_dir}/${variant})
    if(TARGET scheduler_test)
        add_dependencies(scheduler_test ${fake})
    endif()
endforeach()
if(TARGET scheduler_test)
    suite_build_paths(scheduler_test idle_fakes ${idle_fakes_dir})
endif()
