#pragma once

#include "attachment_preview_model.h"
#include "link_destination.h"
#include "remote_image_rules.h"
#include "security_rules.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the reading pane asks of the rules in C++: colours by meaning, verification and trust values,
// attachment kinds and sizes, breakpoints, the AI summary's line limits, picture load states and where a
// link goes. Stateless: QML builds the one instance itself.
class ReadingRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QColor toneColor(SecurityTone tone) const { return securityToneColor(tone); }
    // When the message arrived, in the user's time zone and the language of `languageCode`.
    Q_INVOKABLE QString receivedText(const QDateTime &receivedAt, const QString &languageCode) const;
    Q_INVOKABLE SecurityTone riskLevelTone(const QString &riskLevel) const;
    Q_INVOKABLE SecurityTone scamScoreTone(qint64 scamScore) const;
    Q_INVOKABLE SecurityTone reputationTone(qint64 trustScore) const;
    Q_INVOKABLE SenderVerificationState verificationState(bool brandWarning, bool verified,
                                                          const QString &level) const;
    Q_INVOKABLE SecurityTone verificationTone(SenderVerificationState state) const;
    Q_INVOKABLE TrustValueKind trustValueKind(const QString &verificationLevel) const;
    Q_INVOKABLE SecurityTone trustCardTone(bool verified, const QString &verificationLevel) const;
    Q_INVOKABLE SecurityTone bannerTone(bool brandWarning) const;
    Q_INVOKABLE QString mailDomainFromEmail(const QString &address) const;
    // The first user-perceived character of a name, upper-cased; "?" for an empty name.
    Q_INVOKABLE QString senderInitial(const QString &name) const;
    // A subject or name from another person as shown (DisplayText).
    Q_INVOKABLE QString displayText(const QString &text) const;
    Q_INVOKABLE QString senderLabel(const QString &name, const QString &address) const;

    Q_INVOKABLE AttachmentPreviewKind attachmentKind(const QString &contentType,
                                                     const QString &fileName) const;
    Q_INVOKABLE SecurityTone attachmentTone(AttachmentPreviewKind kind) const;
    // The kind's tone, or danger for a name that hides its real order.
    Q_INVOKABLE SecurityTone attachmentNameTone(AttachmentPreviewKind kind, const QString &fileName) const;
    Q_INVOKABLE QString attachmentIcon(AttachmentPreviewKind kind) const;
    Q_INVOKABLE QString attachmentTag(AttachmentPreviewKind kind) const;
    Q_INVOKABLE bool previewAvailable(AttachmentPreviewKind kind) const;
    Q_INVOKABLE QString formatBytes(qint64 size) const;

    Q_INVOKABLE bool toolbarNarrow(qreal innerWidth) const;
    Q_INVOKABLE bool senderHeaderNarrow(qreal width) const;
    Q_INVOKABLE bool trustCardsStacked(qreal width) const;
    Q_INVOKABLE bool attachmentTileNarrow(qreal innerWidth) const;
    Q_INVOKABLE int safetyReasonLimit(bool compact, bool expanded) const;
    Q_INVOKABLE bool safetyReasonsHeadingShown(bool compact, bool expanded) const;
    Q_INVOKABLE bool safetyToggleShown(bool compact, int analysisLines) const;

    Q_INVOKABLE RemoteImageState imageState(bool blockRemoteImages, bool heldBack, bool loadAllowed,
                                            bool failed) const;
    Q_INVOKABLE bool failedOffersLoad(bool blockRemoteImages, bool heldBack) const;

    Q_INVOKABLE LinkDestination inspectLink(const QString &address) const;
};
