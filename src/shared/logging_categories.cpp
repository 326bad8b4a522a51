/*
 * Defines the five per-area categories; the third argument sets the lowest level that is on when
 * no logging rule says otherwise.
 */
#include "logging_categories.h"

Q_LOGGING_CATEGORY(lcController, "roruvidor.controller", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApi, "roruvidor.api", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStore, "roruvidor.store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcViews, "roruvidor.views", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstance, "roruvidor.instance", QtWarningMsg)
