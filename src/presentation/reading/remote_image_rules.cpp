/*
 * These three pure decisions take one image block's flags. state checks blocking before failure,
 * so a blocked block without permission never shows as failed.
 */
#include "remote_image_rules.h"

namespace RemoteImageRules {

RemoteImageState state(bool blockRemoteImages, bool heldBack, bool loadAllowed, bool failed)
{
    if ((blockRemoteImages || heldBack) && !loadAllowed)
        return RemoteImageState::Blocked;
    return failed ? RemoteImageState::Failed : RemoteImageState::Shown;
}

bool failedOffersLoad(bool blockRemoteImages, bool heldBack)
{
    return blockRemoteImages || heldBack;
}

bool loadAllowedAfter(bool loadAllowed, bool addressChanged, bool blockingTurnedOn)
{
    return loadAllowed && !addressChanged && !blockingTurnedOn;
}

} // namespace RemoteImageRules
