# The notices checked against what buffon.exe was linked from, and the MSI
# installed, started and removed under Wine. Included from tests/CMakeLists.txt
# in the cross build.
add_test(NAME windows_notices COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check_notices.sh
                                      ${PROJECT_BINARY_DIR}/packaging/THIRD-PARTY-NOTICES.txt
                                      ${PROJECT_BINARY_DIR}/src/buffon.map $<TARGET_FILE:buffon> ${CMAKE_STRIP})
add_test(NAME windows_msi COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/check_msi.sh ${CMAKE_CPACK_COMMAND}
                                  ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
