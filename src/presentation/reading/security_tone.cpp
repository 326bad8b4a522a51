/*
 * securityToneColor maps each tone to a colour from RoruvIdorTheme. Muted, and any value outside
 * the enum, falls through to the neutral colour.
 */
#include "security_tone.h"

#include "roruvidor_theme.h"

QColor securityToneColor(SecurityTone tone)
{
    switch (tone) {
    case SecurityTone::Safe:
        return RoruvIdorTheme::safe();
    case SecurityTone::Caution:
        return RoruvIdorTheme::caution();
    case SecurityTone::Danger:
        return RoruvIdorTheme::danger();
    case SecurityTone::Accent:
        return RoruvIdorTheme::accent();
    case SecurityTone::Muted:
        break;
    }
    return RoruvIdorTheme::neutral();
}
