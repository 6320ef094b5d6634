# Runs in cpack between the install into its staging folder and the package: Debian keeps
# manual pages, the changelog and long documents compressed (gzip -9n: no name or time in
# them, so the package is the same from the same sources) and the licence as the copyright
# file.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/vantrelo")
file(GLOB pages "${root}/share/man/man1/*.1")
foreach(page ${pages})
    execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND gzip -9nf "${doc}/README.md" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${doc}/LICENSE")
file(COPY "${CPACK_VANTRELO_DEBIAN_DIR}/copyright" DESTINATION "${doc}")
execute_process(COMMAND gzip -9nc "${CPACK_VANTRELO_CHANGELOG}"
                OUTPUT_FILE "${doc}/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
