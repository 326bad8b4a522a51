# What people install, checked the way a desktop and a package manager read it: the tree that
# `cmake --install` lays out, and the .deb that cpack makes of it, unpacked without root and started.
# The .deb is made once by its own step (a fixture), which `ctest -R test_deb_package` runs first too.
# Release builds only: a sanitized binary is not what anyone installs.
if(NOT RORUVIDOR_SANITIZE)
    set(_packaging_tests "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
    set(_packaging_work "${CMAKE_CURRENT_BINARY_DIR}/packaging")
    add_test(NAME test_install_tree
        COMMAND bash "${_packaging_tests}/check_install_tree.sh" "${CMAKE_BINARY_DIR}" "${_packaging_work}/install"
            "${RORUVIDOR_DESKTOP_ID}" "${RORUVIDOR_CLIENT_VERSION}")
    add_test(NAME package_deb
        COMMAND bash "${_packaging_tests}/make_deb.sh" "${CMAKE_CPACK_COMMAND}" "${CMAKE_BINARY_DIR}"
            "${_packaging_work}/deb")
    add_test(NAME test_deb_package
        COMMAND bash "${_packaging_tests}/check_deb.sh" "${_packaging_work}/deb" "${_packaging_work}/unpacked"
            "${RORUVIDOR_DESKTOP_ID}")
    set_tests_properties(package_deb PROPERTIES FIXTURES_SETUP deb_package TIMEOUT 300)
    set_tests_properties(test_deb_package PROPERTIES FIXTURES_REQUIRED deb_package)
    set_tests_properties(test_install_tree test_deb_package PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endif()
