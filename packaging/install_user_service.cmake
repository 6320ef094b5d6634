# Runs when the project is installed: the user service names the program under the prefix
# this install uses (cmake --install --prefix P, or the package's /usr), not the prefix the
# build was configured with. Set by the caller: vantrelo_service_template, vantrelo_bindir
# (GNUInstallDirs' bin folder) and vantrelo_service_staging (a folder of the build).
# A relative prefix lies in the folder the install runs in, which is the current one here;
# systemd takes absolute paths only.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
get_filename_component(executable "${vantrelo_bindir}/vantrelo" ABSOLUTE BASE_DIR "${prefix}")
# systemd reads % as a specifier and splits the command at spaces unless it is quoted.
string(REPLACE "%" "%%" executable "${executable}")
if(executable MATCHES "[ \t\"\\\\]")
    string(REPLACE "\\" "\\\\" executable "${executable}")
    string(REPLACE "\"" "\\\"" executable "${executable}")
    set(executable "\"${executable}\"")
endif()
set(VANTRELO_EXECUTABLE "${executable}")
# Made in a folder of its own destination's, so that installs to two places at once do not
# meet in the build.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(made "${vantrelo_service_staging}/${destination}/vantrelo.service")
configure_file("${vantrelo_service_template}" "${made}" @ONLY)
file(INSTALL "${made}" DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/user")
