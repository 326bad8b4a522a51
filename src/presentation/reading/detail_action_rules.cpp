/*
 * Maps a folder to the operation that a spam or delete control triggers, which differs between the
 * toolbar and the compact action row. Also compares widths with fixed thresholds to choose
 * layouts, sets how many safety explanation lines show, and decides whether images stay blocked
 * for risk.
 */
#include "detail_action_rules.h"

#include "security_rules.h"

namespace DetailActionRules {

DetailAction toolbarSpamAction(MailFolder folder)
{
    // In the trash, the toolbar's spam control restores the message to the inbox, while the
    // compact row marks it as spam again.
    return folder == MailFolder::spam || folder == MailFolder::trash ? DetailAction::MoveToInbox
                                                                     : DetailAction::MarkAsSpam;
}

DetailAction compactSpamAction(MailFolder folder)
{
    return folder == MailFolder::spam ? DetailAction::MoveToInbox : DetailAction::MarkAsSpam;
}

DetailAction toolbarDeleteAction(MailFolder folder)
{
    return folder == MailFolder::trash ? DetailAction::DeletePermanently : DetailAction::Delete;
}

DetailAction compactDeleteAction(MailFolder)
{
    return DetailAction::Delete;
}

bool toolbarNarrow(qreal innerWidth)
{
    // The comparison is strict: an inner width of exactly 620 counts as wide.
    return innerWidth < toolbarWideWidth;
}

bool senderHeaderNarrow(qreal width)
{
    return width < senderHeaderWideWidth;
}

bool trustCardsStacked(qreal width)
{
    return width < trustCardsSideBySideWidth;
}

bool attachmentTileNarrow(qreal innerWidth)
{
    return innerWidth < attachmentTileWideWidth;
}

int safetyReasonLimit(bool compact, bool expanded)
{
    return !compact || expanded ? 3 : 2;
}

bool safetyReasonsHeadingShown(bool compact, bool expanded)
{
    return !compact || expanded;
}

bool safetyToggleShown(bool compact, qsizetype analysisLines)
{
    return compact && analysisLines > 2;
}

bool imagesHeldBackForRisk(qint64 scamScore, bool brandWarning, MailFolder folder)
{
    // The spam folder alone is enough to hold images back, whatever the score.
    return SecurityRules::isRisky(scamScore, brandWarning) || folder == MailFolder::spam;
}

} // namespace DetailActionRules
