# The Windows installer, buffon-VERSION-windows-x86_64.msi, made by wixl
# (msitools) beside the zip from the zip's own folder, so that the two always
# hold the same files. Included from zip.cmake before CPack.
find_program(BUFFON_WIXL wixl REQUIRED)
find_program(BUFFON_MSIBUILD msibuild REQUIRED)
find_program(BUFFON_FAKETIME faketime REQUIRED)
# The product and package codes follow from the version: the same version is
# the same package, a new one a new product that replaces the old.
set(msi_namespace 3d6c1f8a-52b4-4c1e-8f0e-7a9b2c4d5e61)
string(UUID BUFFON_MSI_PRODUCT_CODE NAMESPACE ${msi_namespace} NAME "product ${PROJECT_VERSION}" TYPE SHA1 UPPER)
string(UUID BUFFON_MSI_PACKAGE_CODE NAMESPACE ${msi_namespace} NAME "package ${PROJECT_VERSION}" TYPE SHA1 UPPER)
# As the exe's version resource names them.
set(BUFFON_MSI_PUBLISHER "Seed fdbaaac8 maintainers")
set(BUFFON_HOMEPAGE https://example.org/buffon/)
configure_file(${CMAKE_CURRENT_LIST_DIR}/buffon.wxs.in ${release_dir}/buffon.wxs @ONLY)
set(BUFFON_MSI_ICON ${PROJECT_SOURCE_DIR}/packaging/icons/org.buffon.Buffon.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/msi_build.cmake.in ${release_dir}/msi_build.cmake @ONLY)
list(APPEND CPACK_POST_BUILD_SCRIPTS ${release_dir}/msi_build.cmake)
