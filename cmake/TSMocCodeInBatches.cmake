# A library's moc code compiles in the last batch of its own files instead of
# in a file of its own: that file loaded the precompiled headers and
# optimised the classes' inline functions once more, about seven CPU-seconds
# a library (35 libraries took 787 CPU-seconds apart and 554 together).
# CMake keeps the generated mocs_compilation.cpp out of the batches, so a
# small file of the library includes it instead; a changed class header
# then recompiles that batch too. Programs keep theirs apart: it is empty and
# compiles without the headers.

function(ts_compile_moc_code_in_batches)
    ts_collect_targets("${CMAKE_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(automoc ${target} AUTOMOC)
        if(NOT automoc OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(binary ${target} BINARY_DIR)
        set(moc_code "${binary}/${target}_autogen/mocs_compilation.cpp")
        set(includer "${binary}/${target}_moc_code.cpp")
        file(CONFIGURE OUTPUT "${includer}" CONTENT "#include \"${moc_code}\"\n")
        target_sources(${target} PRIVATE "${includer}")
        set_source_files_properties("${moc_code}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
        set_source_files_properties("${includer}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOMOC ON)
    endforeach()
endfunction()
