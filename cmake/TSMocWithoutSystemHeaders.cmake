# moc reads every header that a class's header includes, for what they
# define. Through the standard library's and the system's headers that took
# two to four seconds a header, about an eighth of a cold build, and they
# change nothing moc writes (every generated file compared alike). Qt's own
# folders stay: they tell moc which argument types are objects and which
# headers its output needs. The compiler still reads the output with all of
# them.

function(ts_moc_without_system_headers_everywhere)
    get_target_property(moc Qt6::moc LOCATION)
    set(wrapper "${CMAKE_BINARY_DIR}/moc-without-system-headers")
    file(CONFIGURE OUTPUT "${wrapper}.in" @ONLY CONTENT [=[#!/bin/sh
moc='@moc@'
for argument do
    shift
    case $argument in
        -I/usr/*/qt6*) set -- "$@" "$argument" ;;
        -I/usr/*) ;;
        *) set -- "$@" "$argument" ;;
    esac
done
exec "$moc" "$@"
]=])
    file(COPY_FILE "${wrapper}.in" "${wrapper}" ONLY_IF_DIFFERENT)
    file(CHMOD "${wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    ts_collect_targets("${CMAKE_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
        endif()
    endforeach()
endfunction()
