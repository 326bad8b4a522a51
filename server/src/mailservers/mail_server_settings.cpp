/*
 * Maps TransportSecurity to the spelling used in the providers file.
 */
#include "mailservers/mail_server_settings.h"

namespace roruvidor::server {

const char *securityName(TransportSecurity security)
{
    return security == TransportSecurity::Tls ? "tls" : "starttls";
}

} // namespace roruvidor::server
