#pragma once

#include <QString>

// An identifier for a record that arrived without one, unique within the running program. It is only
// a local handle: the "local-" prefix keeps it apart from backend ids and it is never sent as one.
QString nextPlaceholderId();
