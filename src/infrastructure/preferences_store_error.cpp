/*
 * Carries the QString detail into std::runtime_error as its UTF-8 message.
 */
#include "preferences_store_error.h"

PreferencesStoreError::PreferencesStoreError(const QString &detail)
    : std::runtime_error(detail.toStdString())
{}
