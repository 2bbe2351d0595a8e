# Packages, made in the build directory by `cpack -G DEB` (kmp-dfa_<version>_<arch>.deb)
# or `cpack -G TGZ`, from the same install rules as `cmake --install`.

# The changelog's newest entry is the release being built: a new version in
# project() needs its entry first.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/changelog)
file(STRINGS packaging/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${newest}\": "
                      "add an entry for version ${PROJECT_VERSION} at its top")
endif()
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install_gzipped(packaging/changelog ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT "Seed 2fe84571 maintainers <maintainers@users.noreply.c-seed-2fe84571.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
"kmp-dfa is a console program for checking a Knuth-Morris-Pratt search
automaton worked out by hand. It reads a pattern and its DFA transition
values from standard input, prints them back as a matrix, and searches every
text it is given, reporting where the pattern occurs, how many table steps the
walk took and the M+N bound a KMP search must stay within. When input ends it
says whether the matrix is the pattern's KMP automaton and, if not, which
entries differ, why, and a shortest text the matrix searches wrongly; the exit
status says the same. Everything goes to standard output, so a session can be
compared byte for byte with an expected transcript. On the command line it
also checks many table files at once, prints the automaton as an answer key,
and draws a table as a Graphviz graph with its wrong entries marked.")
set(CPACK_GENERATOR TGZ)
set(CPACK_STRIP_FILES TRUE)
# The whole tree but what git and the builds put there.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
