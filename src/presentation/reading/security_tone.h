#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace SecurityTones {
Q_NAMESPACE
QML_NAMED_ELEMENT(Tone)
// The meaning a colour carries on every screen.
enum class Tone
{
    Safe,    // low risk, verified
    Caution, // medium risk, brand warning, gold level, unverified trust score
    Danger,  // high or critical risk
    Accent,  // neutral information
    Muted    // no meaning (a file kind without preview)
};
Q_ENUM_NS(Tone)
} // namespace SecurityTones

using SecurityTone = SecurityTones::Tone;

// The fixed colour of each meaning; it is the same in the light and the dark theme.
QColor securityToneColor(SecurityTone tone);
