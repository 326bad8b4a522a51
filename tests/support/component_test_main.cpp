// A Qt Quick Test runner over the fake-backed object graph. Each executable built from this file runs
// the tst_*.qml files of the folder its build names in QUICK_TEST_SOURCE_DIR.
#include "component_test_setup.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

QUICK_TEST_MAIN_WITH_SETUP(roruvidor_components, ComponentTestSetup)
