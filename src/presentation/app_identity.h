#pragma once

#include <QString>

// How the app names itself to the system: the name and version that --version prints, and the desktop
// id that ties its windows to the installed launcher, the AppStream data and the icon.
namespace AppIdentity {

// "org.roruvidor.RoruvIdor": the base name of the .desktop file and of the icon.
QString desktopId();

// Sets the application's name, organisation, version and desktop file name. Call before anything reads
// them (the settings store, the command line).
void apply();

} // namespace AppIdentity
