#include "app_identity.h"

#include "domain/app_version.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace AppIdentity {

QString desktopId()
{
    // Defined by the build, which names the installed launcher, metadata and icons after it.
    return QStringLiteral(RORUVIDOR_DESKTOP_ID);
}

void apply()
{
    QGuiApplication::setApplicationName(u"RoruvIdor"_s);
    QGuiApplication::setOrganizationName(u"RoruvIdor"_s);
    QGuiApplication::setApplicationVersion(clientVersion.toString());
    QGuiApplication::setDesktopFileName(desktopId());
}

} // namespace AppIdentity
