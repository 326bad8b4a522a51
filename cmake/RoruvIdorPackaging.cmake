# `cpack -G DEB` in the build folder makes a .deb of the client from what `cmake --install` lays out.
# Its library dependencies are read from the binary by dpkg-shlibdeps; what the app only loads at run
# time (QML modules, the icon font, image plugins, libsecret for the keychain) is named here.
set(CPACK_PACKAGE_NAME roruvidor)
set(CPACK_PACKAGE_VERSION "${RORUVIDOR_CLIENT_VERSION}")
set(CPACK_PACKAGE_VENDOR RoruvIdor)
set(CPACK_PACKAGE_CONTACT "RoruvIdor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop mail client with scam and phishing checks")
# The long description, wrapped as Debian's control file wants it.
set(CPACK_PACKAGE_DESCRIPTION
    "RoruvIdor reads and sends e-mail through its backend and shows for every\n\
message a safety score, the reasons behind it and the verification of its\n\
sender. It opens mailto: links.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, \
qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, \
qml6-module-qtquick-window, qml6-module-qtquick-dialogs, qml6-module-qtquick-shapes, \
qml6-module-qt-labs-platform, qml6-module-qtcore, qml6-module-qt5compat-graphicaleffects, \
libqt6svg6, libsecret-1-0, fonts-material-design-icons-iconfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-core, fonts-noto-cjk, qt6-translations-l10n, qt6-image-formats-plugins, qt6-wayland, \
gnome-keyring | kwalletmanager")
include(CPack)
