#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace RemoteImageStates {
Q_NAMESPACE
QML_NAMED_ELEMENT(RemoteImageState)
// What an image block shows.
enum class State
{
    Blocked, // held back: the placeholder with "Load image"
    Shown,   // fetched (or being fetched) and shown
    Failed   // could not be fetched or decoded: the failed placeholder
};
Q_ENUM_NS(State)
} // namespace RemoteImageStates

using RemoteImageState = RemoteImageStates::State;

// The load rules of one remote picture in a body. `heldBack` is true for a risky message, whose pictures
// stay blocked even when blocking is switched off.
namespace RemoteImageRules {

RemoteImageState state(bool blockRemoteImages, bool heldBack, bool loadAllowed, bool failed);
// The failed placeholder offers "Load image" only while pictures are blocked for this block.
bool failedOffersLoad(bool blockRemoteImages, bool heldBack);
// The block's own permission after a change: a new address, or blocking switched back on, takes it away.
bool loadAllowedAfter(bool loadAllowed, bool addressChanged, bool blockingTurnedOn);

} // namespace RemoteImageRules
