#pragma once

#include <QStringView>

// The client's own version: what the update check compares against and what the about card shows.
inline constexpr QStringView clientVersion = u"1.0.0+1";
