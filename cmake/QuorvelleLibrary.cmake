# quorvelle_library(<name> <folder> [PUBLIC <libs...>] [PRIVATE <libs...>] [LINK <libs...>])
# A static library of every .cpp/.h in <folder> (not its subfolders).
# PUBLIC: what the library's headers need, passed on to its users; PRIVATE:
# what only its sources use (a static library still brings it to the final
# link, but not its headers or defines). LINK is the same as PUBLIC.
function(quorvelle_library name folder)
    cmake_parse_arguments(ARG "" "" "LINK;PUBLIC;PRIVATE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE quorvelle_cfg ${ARG_LINK} ${ARG_PUBLIC})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC quorvelle_cfg ${ARG_LINK} ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    quorvelle_autogen_follows_sources(${name} "${sources}")
endfunction()

# The sources come from a glob. When the list changes, an incremental build
# must run moc again, or a header added since the last build gets no moc code
# (the moc step's own dependencies do not see the new file): forget the moc
# step's time stamp whenever the list differs from the last configure.
function(quorvelle_autogen_follows_sources name sources)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
    string(REPLACE ";" "\n" content "${sources}")
    set(old_content "")
    if(EXISTS ${list_file})
        file(READ ${list_file} old_content)
    endif()
    if(NOT old_content STREQUAL "${content}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
        file(WRITE ${list_file} "${content}")
    endif()
endfunction()

# quorvelle_test(<name> <folder> LINK <libs...>)
# One GoogleTest binary of every .cpp in <folder>, registered with CTest.
function(quorvelle_test name folder)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE quorvelle_cfg ${ARG_LINK} GTest::gtest GTest::gmock)
    quorvelle_autogen_follows_sources(${name} "${sources}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
