#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace RoruvIdorFeedback {
Q_NAMESPACE

// The order is the index; the texts live with the translations, the state keeps only the kind.
enum class AppFeedbackKind
{
    connectedBackend,
    unableToSignIn,
    messageSent,
    unableToSendMessage,
    draftSaved,
    unableToSaveDraft,
    mailAccountRequired,
    unableToLoadFolder,
    unableToLoadSettings,
    unableToLoadMessageDetail,
    reportedByUsers,
    fileSelectionCancelled,
    attachmentLimitOneGb,
    storageQuotaExceeded,
    unableToUploadLargeAttachment,
    secureUploadReady,
    unableToAddAccount,
    removedAccount,
    unableToDeleteAccount,
    accountSynced,
    unableToSyncAccount,
    subscriptionUpgraded,
    unableToUpgradeSubscription,
    domainAndCompanyRequired,
    trustedDomainSaved,
    trustedDomainRemoved,
    unableToSaveTrustedDomain,
    unableToRemoveTrustedDomain,
    verifiedCompanySaved,
    verifiedCompanyRemoved,
    unableToSaveVerifiedCompany,
    unableToRemoveVerifiedCompany,
    downloadPrepared,
    unableToDownloadFile,
    storageFileDeleted,
    unableToDeleteStorageFile,
    appAlreadyUpToDate,
    unableToCheckForUpdates,
    // Ours: the user stopped a large-attachment upload.
    largeAttachmentUploadCancelled,
    // Ours: an action on a message failed (a move, a delete, a reply, a forward, a report); "reason" holds
    // what the backend said, if anything.
    actionFailed,
    // Ours: a message or draft too large for one request (its attachments in Base64, the backend's 413).
    messageTooLarge,
};
Q_ENUM_NS(AppFeedbackKind)

} // namespace RoruvIdorFeedback

using RoruvIdorFeedback::AppFeedbackKind;

// One piece of feedback to show once. Numbers arrive already converted to text. Every message gets a
// fresh serial number when it is made, so a screen can tell a new message from the one before even when
// kind and parameters are equal; copies keep the serial.
class AppFeedbackMessage
{
    Q_GADGET
    Q_PROPERTY(RoruvIdorFeedback::AppFeedbackKind kind READ kind CONSTANT)
    Q_PROPERTY(QVariantMap parameters READ parametersForQml CONSTANT)
    Q_PROPERTY(quint64 serial READ serial CONSTANT)

public:
    using Parameters = QMap<QString, QString>;

    AppFeedbackMessage();
    explicit AppFeedbackMessage(AppFeedbackKind kind, Parameters parameters = {});

    AppFeedbackKind kind() const { return m_kind; }
    const Parameters &parameters() const { return m_parameters; }
    // A missing key reads as empty text.
    Q_INVOKABLE QString parameter(const QString &key) const { return m_parameters.value(key); }
    quint64 serial() const { return m_serial; }

    // Same kind and parameters; the serial is not compared.
    bool sameContentAs(const AppFeedbackMessage &other) const
    {
        return m_kind == other.m_kind && m_parameters == other.m_parameters;
    }

private:
    QVariantMap parametersForQml() const;

    AppFeedbackKind m_kind = AppFeedbackKind::connectedBackend;
    Parameters m_parameters;
    quint64 m_serial;
};
