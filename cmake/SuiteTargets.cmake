# Helpers that give every folder under src/ one static library and every folder under
# tests/ one test executable, with the same dependencies written once.

# suite_library(<target> [QT] DEPS <libs...>)
# Builds every .cpp in the current folder into a static library named <target>.
function(suite_library target)
    cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${target} STATIC ${sources} ${headers})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
    # A library links Qt when it says so or when one of its (earlier defined) dependencies
    # does; Qt's targets compile it position-independent, and its precompiled header must be.
    get_property(qt_libraries GLOBAL PROPERTY SUITE_QT_LIBRARIES)
    set(links_qt ${ARG_QT})
    foreach(dep ${ARG_DEPS})
        if(dep IN_LIST qt_libraries OR dep MATCHES "^Qt6::")
            set(links_qt TRUE)
        endif()
    endforeach()
    if(links_qt)
        set_property(GLOBAL APPEND PROPERTY SUITE_QT_LIBRARIES ${target})
    endif()
    if(ARG_QT)
        suite_automoc(${target} ${sources} ${headers})
        target_precompile_headers(${target} REUSE_FROM suite_qt_pch)
    elseif(links_qt)
        target_precompile_headers(${target} REUSE_FROM suite_std_pch_pic)
    else()
        target_precompile_headers(${target} REUSE_FROM suite_std_pch)
    endif()
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    suite_unity_groups(${target} 8 ${sources})
endfunction()

# suite_automoc(<target> <files...>)
# Runs Qt's meta-object compiler for the target when one of its files declares a meta-object:
# for a target without one, the scan and the compile of its empty moc file are steps for
# nothing. The target's files are watched, so one that gains a Q_OBJECT turns it on.
function(suite_automoc target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
    foreach(file IN LISTS ARGN)
        file(STRINGS ${file} declarations REGEX "Q_(OBJECT|GADGET|NAMESPACE)")
        if(declarations)
            set_target_properties(${target} PROPERTIES AUTOMOC ON)
            return()
        endif()
    endforeach()
endfunction()

# Names a source file declares at file scope: what its lines starting in column 0 define or
# declare (functions, variables, types, aliases, macros), unqualified. A folder's files keep
# their helpers in anonymous namespaces, and two files may use one name for two things.
function(suite_file_scope_names source out)
    # Read as text and cut into lines by hand: ";" separates CMake's list items and an
    # unbalanced "[" joins them, so ";" becomes "@" and "[" "]" become "(" ")" first.
    file(READ ${source} text)
    string(REPLACE ";" "@" text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(names "")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^(#define|[A-Za-z_])")
        elseif(line MATCHES "^#define +([A-Za-z_][A-Za-z0-9_]*)")
            list(APPEND names ${CMAKE_MATCH_1})
        elseif(line MATCHES "^(struct|class|union|enum +class|enum) +([A-Za-z_][A-Za-z0-9_]*)")
            list(APPEND names ${CMAKE_MATCH_2})
        elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=")
            list(APPEND names ${CMAKE_MATCH_1})
        elseif(line MATCHES "^(namespace|using|template|extern|typedef|static_assert)([^A-Za-z0-9_]|$)")
        elseif(line MATCHES "(^|[^A-Za-z0-9_])([A-Za-z_][A-Za-z0-9_]*) *[(={@]")
            if(NOT CMAKE_MATCH_1 STREQUAL ":" AND NOT CMAKE_MATCH_2 STREQUAL "operator")
                list(APPEND names ${CMAKE_MATCH_2})
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

# suite_unity_groups(<target> <batch size> <sources...>)
# Compiles a target's files in unity batches of up to <batch size> files, which halves a
# library's compile time (the headers every file includes are parsed, and their inline code
# generated, once a batch). Two files that declare one name at file scope never share a batch,
# so a helper, constant or macro of one file can neither clash with nor silently overload one
# of the same name in another; the batches are filled in file order.
function(suite_unity_groups target batch_size)
    set(count 0)
    foreach(source IN LISTS ARGN)
        suite_file_scope_names(${source} names)
        set(chosen "")
        set(group 0)
        while(chosen STREQUAL "" AND group LESS count)
            math(EXPR group "${group} + 1")
            list(LENGTH group_${group}_files size)
            set(clash FALSE)
            foreach(name IN LISTS names)
                if(name IN_LIST group_${group}_names)
                    set(clash TRUE)
                    break()
                endif()
            endforeach()
            if(size LESS batch_size AND NOT clash)
                set(chosen ${group})
            endif()
        endwhile()
        if(chosen STREQUAL "")
            math(EXPR count "${count} + 1")
            set(chosen ${count})
        endif()
        list(APPEND group_${chosen}_files ${source})
        list(APPEND group_${chosen}_names ${names})
        set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${target}_${chosen})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # The batches follow the files' contents: an edited file is grouped again before it is
    # compiled.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
    # A batch includes its files, which makes GCC warn of their classes' anonymous-namespace
    # members as if they sat in headers.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# Compile options of test objects: the product's libraries keep -O2 and full debug
# information; the tests' own code, which only drives them, is optimised for debugging (-Og
# costs a third less compile time than -O2) with line tables only (enough to read a failing
# test's stack), and warns when a precompiled header cannot be used, so a silent fall-back to
# parsing every header again is seen.
function(suite_test_object_options target)
    # One code model (-fPIC, which Qt's targets ask for) for every test object, so the shared
    # precompiled headers fit them all. A unity batch includes the test files, which makes
    # GCC warn of their anonymous-namespace fixtures as if they sat in headers.
    target_compile_options(${target} PRIVATE -Og -g1 -fPIC -Winvalid-pch -Wno-subobject-linkage)
    # Test programs are linked with gold (part of binutils), twice as fast as the default
    # linker on them; the product's programs keep the default.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE -fuse-ld=gold)
    endif()
endfunction()

# suite_test(<target> [QT] DEPS <libs...> [HELPER_DIR <folder>])
# Builds every *_test.cpp of the current test folder into one GoogleTest executable,
# registered with CTest at test time. Every .cpp in HELPER_DIR becomes a helper executable
# (a child process for cross-process tests) linked with DEPS and named <target>_<name>,
# beside the test executable, where testsupport::helper_path finds it. QT tests get a main
# that sets QT_QPA_PLATFORM=offscreen when unset and creates the application object.
# The test files are compiled in unity batches (names in their anonymous namespaces must be
# unique within a folder) over one shared precompiled header.
function(suite_test target)
    cmake_parse_arguments(ARG "QT" "HELPER_DIR" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} suite_test_support GTest::gmock)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    suite_test_object_options(${target})
    if(ARG_QT)
        file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        suite_automoc(${target} ${sources} ${headers})
        target_link_libraries(${target} PRIVATE suite_test_support_qt)
        target_precompile_headers(${target} REUSE_FROM suite_test_pch_qt)
    else()
        target_link_libraries(${target} PRIVATE GTest::gtest_main)
        target_precompile_headers(${target} REUSE_FROM suite_test_pch)
    endif()
    if(ARG_HELPER_DIR)
        file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_HELPER_DIR}/*.cpp)
        foreach(helper_src ${helpers})
            get_filename_component(name ${helper_src} NAME_WE)
            set(helper ${target}_${name})
            add_executable(${helper} ${helper_src})
            target_link_libraries(${helper} PRIVATE ${ARG_DEPS})
            suite_test_object_options(${helper})
            set_target_properties(${helper} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
            add_dependencies(${target} ${helper})
        endforeach()
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
endfunction()

# suite_build_paths(<target> <function> <path> [<function> <path> ...])
# Gives a test target the paths of this build it needs (the source tree's layouts, programs and
# stand-in libraries built beside the tests) as functions build_paths::<function>() declared in
# tests/support/build_paths.h, defined in a source file generated for the target. The paths
# stay off the compile command lines and are kept relative to the test program's folder, so
# every object of the target, that file's too, is the same in every clone and the compiler
# cache can serve it. <path> may hold generator expressions.
function(suite_build_paths target)
    set(definitions "")
    set(args ${ARGN})
    while(args)
        list(POP_FRONT args function path)
        set(relative "$<PATH:RELATIVE_PATH,${path},${CMAKE_CURRENT_BINARY_DIR}>")
        string(APPEND definitions "std::string ${function}() { return beside_program(\"${relative}\"); }\n")
    endwhile()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_build_paths.cpp)
    file(GENERATE OUTPUT ${source} CONTENT
"// Generated by the build: the paths of this build tree that ${target} uses, relative to the
// folder of the test program, so that this file is the same in every clone of the sources.
#include \"build_paths.h\"

#include <filesystem>

namespace build_paths {
namespace {
std::string beside_program(const char* relative) {
    const std::filesystem::path program = std::filesystem::read_symlink(\"/proc/self/exe\");
    return (program.parent_path() / relative).lexically_normal().string();
}
} // namespace

${definitions}}
")
    target_sources(${target} PRIVATE ${source})
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
        SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()
