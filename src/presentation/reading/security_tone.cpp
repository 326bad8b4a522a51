#include "security_tone.h"

QColor securityToneColor(SecurityTone tone)
{
    switch (tone) {
    case SecurityTone::Safe:
        return QColor::fromRgb(0xFF008B70);
    case SecurityTone::Caution:
        return QColor::fromRgb(0xFFE29A21);
    case SecurityTone::Danger:
        return QColor::fromRgb(0xFFF04444);
    case SecurityTone::Accent:
        return QColor::fromRgb(0xFF5B45E8);
    case SecurityTone::Muted:
        break;
    }
    return QColor::fromRgb(0xFF737B96);
}
