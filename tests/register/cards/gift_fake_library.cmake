# The stand-in gift host libraries of the gift-card tests, each built as
# gift_fakes/<variant>/<file> under the test binary folder: "givex" (libgvx_api.so), "eigen"
# (libeig_api.so) and "givex_no_init" (libgvx_api.so without ordinal 1). The tests copy one
# into a drivers folder of their own and get the folder of the variants from
# build_paths::gift_fakes().
set(gift_fakes_dir ${CMAKE_CURRENT_BINARY_DIR}/gift_fakes)
foreach(variant givex eigen givex_no_init)
    set(fake register_cards_gift_fake_${variant})
    add_library(${fake} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/gift_fake/gift_fake_library.cpp)
    if(variant STREQUAL "eigen")
        set(output eig_api)
        target_compile_definitions(${fake} PRIVATE GIFT_FAKE_EIGEN)
    else()
        set(output gvx_api)
    endif()
    if(variant STREQUAL "givex_no_init")
        target_compile_definitions(${fake} PRIVATE GIFT_FAKE_NO_INIT)
    endif()
    set_target_properties(${fake} PROPERTIES OUTPUT_NAME ${output} LIBRARY_OUTPUT_DIRECTORY ${gift_fakes_dir}/${variant})
    if(TARGET register_cards_test)
        add_dependencies(register_cards_test ${fake})
    endif()
endforeach()
if(TARGET register_cards_test)
    suite_build_paths(register_cards_test gift_fakes ${gift_fakes_dir})
endif()
