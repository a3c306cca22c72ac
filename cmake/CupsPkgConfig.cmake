# Debian 12's libcups2-dev ships cups-config but no pkg-config file. Where pkg-config does not
# know cups, one is written from cups-config into the build tree and put on PKG_CONFIG_PATH
# for this configure run, so pkg_check_modules(... cups) finds the library either way.
pkg_check_modules(CUPS_PROBE QUIET cups)
if(NOT CUPS_PROBE_FOUND)
    find_program(CUPS_CONFIG_PROGRAM cups-config)
    if(CUPS_CONFIG_PROGRAM)
        foreach(item version cflags libs)
            execute_process(COMMAND ${CUPS_CONFIG_PROGRAM} --${item} OUTPUT_VARIABLE cups_${item}
                            OUTPUT_STRIP_TRAILING_WHITESPACE)
        endforeach()
        set(cups_pc_dir ${CMAKE_BINARY_DIR}/pkgconfig)
        file(WRITE ${cups_pc_dir}/cups.pc
             "Name: cups\nDescription: CUPS library (from cups-config)\nVersion: ${cups_version}\n"
             "Cflags: ${cups_cflags}\nLibs: ${cups_libs}\n")
        set(ENV{PKG_CONFIG_PATH} "${cups_pc_dir}:$ENV{PKG_CONFIG_PATH}")
    endif()
endif()
