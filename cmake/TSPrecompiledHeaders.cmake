# Most files of the tree parse the same standard and Qt headers, which took
# about half of a cold build's compile time; they are precompiled once for
# all targets (and once more with GoogleTest for the test programs).
#
# GCC takes a precompiled header only where every macro it was made with is
# defined alike, so the two are made by small targets of their own that
# define no more than Qt Core does; macros a target adds and the headers do
# not look at are fine. Where a target's settings still differ, its files
# build from the headers' text instead, and -Winvalid-pch says so.

set(TS_PRECOMPILED_QT_INCLUDES
    "$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>"
    "$<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>"
    "$<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>")

function(ts_add_precompiled_headers_host name header)
    set(source "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    file(WRITE "${source}" "")
    add_library(${name} OBJECT "${source}")
    target_link_libraries(${name} PRIVATE Qt6::Core ${ARGN})
    target_include_directories(${name} SYSTEM PRIVATE ${TS_PRECOMPILED_QT_INCLUDES})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${name} PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${header}")
endfunction()

function(ts_collect_targets directory out)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        ts_collect_targets("${subdirectory}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(ts_precompile_headers_everywhere)
    ts_add_precompiled_headers_host(TSPrecompiledQt TSPrecompiledHeaders.h)
    if(TS_WITH_TESTS)
        ts_add_precompiled_headers_host(TSPrecompiledTests TSPrecompiledTestHeaders.h GTest::gtest)
        # GCC refuses a precompiled header made at another optimisation level.
        target_compile_options(TSPrecompiledTests PRIVATE ${TS_TEST_OPTIMISATION})
    endif()
    ts_collect_targets("${CMAKE_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           OR target MATCHES "^TSPrecompiled")
            continue()
        endif()
        # Code on the standard library alone must not see Qt's headers, even by accident.
        get_target_property(withoutQt ${target} TS_WITHOUT_QT)
        if(withoutQt)
            continue()
        endif()
        get_target_property(linked ${target} LINK_LIBRARIES)
        get_target_property(folder ${target} SOURCE_DIR)
        if("GTest::gtest" IN_LIST linked)
            set(host TSPrecompiledTests)
        elseif(folder MATCHES "^${CMAKE_SOURCE_DIR}/tests/")
            # The tests' helper programs compile at the tests' level, which
            # the Qt set is not made at; they are small.
            continue()
        else()
            set(host TSPrecompiledQt)
        endif()
        target_precompile_headers(${target} REUSE_FROM ${host})
        # Programs moc their classes in their own files, which leaves their
        # mocs_compilation.cpp empty; loading the headers for it alone took
        # over a second each time. A library's holds its moc code, which
        # compiles faster with them.
        if(type STREQUAL "EXECUTABLE")
            get_target_property(binary ${target} BINARY_DIR)
            set_source_files_properties("${binary}/${target}_autogen/mocs_compilation.cpp"
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
        # What a file reads when the precompiled header does not fit it.
        target_include_directories(${target} SYSTEM PRIVATE ${TS_PRECOMPILED_QT_INCLUDES})
    endforeach()
endfunction()
