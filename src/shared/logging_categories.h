#pragma once

#include <QLoggingCategory>

// One category per area. Only warnings are on by default, so nothing is logged in normal use; enable
// more with QT_LOGGING_RULES, e.g. "roruvidor.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcController)
Q_DECLARE_LOGGING_CATEGORY(lcApi)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcViews)
Q_DECLARE_LOGGING_CATEGORY(lcInstance)
