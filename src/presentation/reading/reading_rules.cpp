/*
 * ReadingRules exposes the reading pane's display rules to QML as one object with no state, so its
 * methods can be called in any order. Nearly every method passes its arguments unchanged to
 * SecurityRules, DisplayText, AttachmentPreviewModel, DetailActionRules, RemoteImageRules,
 * LinkDestination, MailClock or formatByteSize and returns that result. The only logic of its own
 * is senderInitial. Typically QML first asks for a value such as a verification state or an
 * attachment kind, then passes it back in to get its tone, colour, icon or tag.
 */
#include "reading_rules.h"

#include "detail_action_rules.h"
#include "display_text.h"
#include "domain/byte_size.h"
#include "mail_clock.h"

#include <QTextBoundaryFinder>

// The three tone methods use the thresholds in SecurityRules: for example, scamScoreTone(59) gives
// Caution and scamScoreTone(60) gives Danger, while reputationTone(79) gives Caution and
// reputationTone(80) gives Safe.
SecurityTone ReadingRules::riskLevelTone(const QString &riskLevel) const
{
    return SecurityRules::riskLevelTone(riskLevel);
}

SecurityTone ReadingRules::scamScoreTone(qint64 scamScore) const
{
    return SecurityRules::scamScoreTone(scamScore);
}

SecurityTone ReadingRules::reputationTone(qint64 trustScore) const
{
    return SecurityRules::reputationTone(trustScore);
}

// The checks run in order and the first that holds wins: a brand warning beats a verified gold
// sender, and gold needs both verified and the exact upper-case "GOLD".
SenderVerificationState ReadingRules::verificationState(bool brandWarning, bool verified,
                                                        const QString &level) const
{
    return SecurityRules::verificationState(brandWarning, verified, level);
}

SecurityTone ReadingRules::verificationTone(SenderVerificationState state) const
{
    return SecurityRules::verificationTone(state);
}

TrustValueKind ReadingRules::trustValueKind(const QString &verificationLevel) const
{
    return SecurityRules::trustValueKind(verificationLevel);
}

SecurityTone ReadingRules::trustCardTone(bool verified, const QString &verificationLevel) const
{
    return SecurityRules::trustCardTone(verified, verificationLevel);
}

SecurityTone ReadingRules::bannerTone(bool brandWarning) const
{
    return SecurityRules::bannerTone(brandWarning);
}

QString ReadingRules::mailDomainFromEmail(const QString &address) const
{
    return SecurityRules::mailDomainFromEmail(address);
}

QString ReadingRules::senderInitial(const QString &name) const
{
    // Direction controls are removed before trimming, so the empty check and the initial use the
    // same text that displayText returns; a name made only of such controls and spaces gets "?".
    const QString trimmed = DisplayText::withoutDirectionControls(name).trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // The finder starts at position 0, so its first boundary ends the first grapheme cluster. An
    // "e" followed by a combining accent gives 2, and an emoji stored as a surrogate pair also
    // gives 2, so neither is cut in half.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    // If no boundary is found (-1 or 0), one UTF-16 unit is kept, so the result is never empty for
    // a non-empty name.
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

QString ReadingRules::displayText(const QString &text) const
{
    return DisplayText::withoutDirectionControls(text);
}

QString ReadingRules::senderLabel(const QString &name, const QString &address) const
{
    return DisplayText::senderLabel(name, address);
}

// The kind is decided from both the content type and the file name; the attachment methods below
// take that kind rather than the raw strings.
AttachmentPreviewKind ReadingRules::attachmentKind(const QString &contentType, const QString &fileName) const
{
    return AttachmentPreviewModel::from(contentType, fileName);
}

SecurityTone ReadingRules::attachmentTone(AttachmentPreviewKind kind) const
{
    return AttachmentPreviewModel::tone(kind);
}

SecurityTone ReadingRules::attachmentNameTone(AttachmentPreviewKind kind, const QString &fileName) const
{
    return AttachmentPreviewModel::tone(kind, fileName);
}

QString ReadingRules::attachmentIcon(AttachmentPreviewKind kind) const
{
    return AttachmentPreviewModel::iconName(kind);
}

QString ReadingRules::attachmentTag(AttachmentPreviewKind kind) const
{
    return AttachmentPreviewModel::tag(kind);
}

bool ReadingRules::previewAvailable(AttachmentPreviewKind kind) const
{
    return AttachmentPreviewModel::previewAvailable(kind);
}

QString ReadingRules::formatBytes(qint64 size) const
{
    return formatByteSize(size);
}

bool ReadingRules::toolbarNarrow(qreal innerWidth) const
{
    return DetailActionRules::toolbarNarrow(innerWidth);
}

bool ReadingRules::senderHeaderNarrow(qreal width) const
{
    return DetailActionRules::senderHeaderNarrow(width);
}

bool ReadingRules::trustCardsStacked(qreal width) const
{
    return DetailActionRules::trustCardsStacked(width);
}

bool ReadingRules::attachmentTileNarrow(qreal innerWidth) const
{
    return DetailActionRules::attachmentTileNarrow(innerWidth);
}

int ReadingRules::safetyReasonLimit(bool compact, bool expanded) const
{
    return DetailActionRules::safetyReasonLimit(compact, expanded);
}

bool ReadingRules::safetyReasonsHeadingShown(bool compact, bool expanded) const
{
    return DetailActionRules::safetyReasonsHeadingShown(compact, expanded);
}

bool ReadingRules::safetyToggleShown(bool compact, int analysisLines) const
{
    return DetailActionRules::safetyToggleShown(compact, analysisLines);
}

// For example, blockRemoteImages true with loadAllowed false gives Blocked even if failed is true;
// once loadAllowed is true, failed decides between Failed and Shown.
RemoteImageState ReadingRules::imageState(bool blockRemoteImages, bool heldBack, bool loadAllowed,
                                          bool failed) const
{
    return RemoteImageRules::state(blockRemoteImages, heldBack, loadAllowed, failed);
}

bool ReadingRules::failedOffersLoad(bool blockRemoteImages, bool heldBack) const
{
    return RemoteImageRules::failedOffersLoad(blockRemoteImages, heldBack);
}

LinkDestination ReadingRules::inspectLink(const QString &address) const
{
    return LinkDestination::inspect(address);
}

QString ReadingRules::receivedText(const QDateTime &receivedAt, const QString &languageCode) const
{
    // A new QLocale is built from the code on each call; a code Qt does not recognise gives the C
    // locale.
    return MailClock::receivedText(receivedAt, QLocale(languageCode));
}
