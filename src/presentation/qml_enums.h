/*
 * Mirrors four C++ enumerations as QML enums whose keys start with a capital letter. Each value is
 * copied from its C++ enumerator, so an int passes between QML and C++ unchanged in either
 * direction. enumFromQml turns such an int back into an enumerator by its position in a list of
 * all enumerators, and refuses out-of-range values.
 */
#pragma once

#include "application/app_feedback_message.h"
#include "domain/mail_enums.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The enumerations of the state under the names QML can look up (QML finds enum keys only when they
// start with a capital letter): `Folder.Inbox`, `Filter.HighRisk`, `Theme.Dark`,
// `FeedbackKind.MessageSent`. Each value equals the C++ enumerator it stands for, so a view passes
// `Folder.Spam` where C++ takes a MailFolder.

// MailFolder, in the order of every folder list.
namespace QmlFolder {
// Q_NAMESPACE together with QML_NAMED_ELEMENT registers this namespace under the name Folder.
// Q_ENUM_NS below then makes the keys of Value reachable as Folder.Inbox and so on.
Q_NAMESPACE
QML_NAMED_ELEMENT(Folder)

enum Value
{
    // Each key takes its value through int(...), so renumbering MailFolder carries over here
    // without edits. An enumerator added to MailFolder has no QML key until a line is added here.
    UnifiedInbox = int(MailFolder::unifiedInbox),
    Inbox = int(MailFolder::inbox),
    Sent = int(MailFolder::sent),
    Drafts = int(MailFolder::drafts),
    Spam = int(MailFolder::spam),
    Archive = int(MailFolder::archive),
    Trash = int(MailFolder::trash),
    Settings = int(MailFolder::settings)
};
// Q_ENUM_NS has to follow the enum inside the same Q_NAMESPACE for QML to see the keys.
Q_ENUM_NS(Value)

} // namespace QmlFolder

// MailFilter.
namespace QmlFilter {
Q_NAMESPACE
QML_NAMED_ELEMENT(Filter)

enum Value
{
    All = int(MailFilter::all),
    HighRisk = int(MailFilter::highRisk),
    Verified = int(MailFilter::verified),
    Attachments = int(MailFilter::attachments)
};
Q_ENUM_NS(Value)

} // namespace QmlFilter

// AppThemePreference.
namespace QmlTheme {
Q_NAMESPACE
QML_NAMED_ELEMENT(Theme)

enum Value
{
    Light = int(AppThemePreference::light),
    Dark = int(AppThemePreference::dark),
    System = int(AppThemePreference::system)
};
Q_ENUM_NS(Value)

} // namespace QmlTheme

// AppFeedbackKind.
namespace QmlFeedbackKind {
Q_NAMESPACE
QML_NAMED_ELEMENT(FeedbackKind)

enum Value
{
    // The same rule applies as for the other enums: each key equals its AppFeedbackKind value, so
    // a kind coming from C++ compares directly with FeedbackKind keys in QML.
    ConnectedBackend = int(AppFeedbackKind::connectedBackend),
    UnableToSignIn = int(AppFeedbackKind::unableToSignIn),
    MessageSent = int(AppFeedbackKind::messageSent),
    UnableToSendMessage = int(AppFeedbackKind::unableToSendMessage),
    DraftSaved = int(AppFeedbackKind::draftSaved),
    UnableToSaveDraft = int(AppFeedbackKind::unableToSaveDraft),
    MailAccountRequired = int(AppFeedbackKind::mailAccountRequired),
    UnableToLoadFolder = int(AppFeedbackKind::unableToLoadFolder),
    UnableToLoadSettings = int(AppFeedbackKind::unableToLoadSettings),
    UnableToLoadMessageDetail = int(AppFeedbackKind::unableToLoadMessageDetail),
    ReportedByUsers = int(AppFeedbackKind::reportedByUsers),
    FileSelectionCancelled = int(AppFeedbackKind::fileSelectionCancelled),
    AttachmentLimitOneGb = int(AppFeedbackKind::attachmentLimitOneGb),
    StorageQuotaExceeded = int(AppFeedbackKind::storageQuotaExceeded),
    UnableToUploadLargeAttachment = int(AppFeedbackKind::unableToUploadLargeAttachment),
    SecureUploadReady = int(AppFeedbackKind::secureUploadReady),
    UnableToAddAccount = int(AppFeedbackKind::unableToAddAccount),
    RemovedAccount = int(AppFeedbackKind::removedAccount),
    UnableToDeleteAccount = int(AppFeedbackKind::unableToDeleteAccount),
    AccountSynced = int(AppFeedbackKind::accountSynced),
    UnableToSyncAccount = int(AppFeedbackKind::unableToSyncAccount),
    SubscriptionUpgraded = int(AppFeedbackKind::subscriptionUpgraded),
    UnableToUpgradeSubscription = int(AppFeedbackKind::unableToUpgradeSubscription),
    DomainAndCompanyRequired = int(AppFeedbackKind::domainAndCompanyRequired),
    TrustedDomainSaved = int(AppFeedbackKind::trustedDomainSaved),
    TrustedDomainRemoved = int(AppFeedbackKind::trustedDomainRemoved),
    UnableToSaveTrustedDomain = int(AppFeedbackKind::unableToSaveTrustedDomain),
    UnableToRemoveTrustedDomain = int(AppFeedbackKind::unableToRemoveTrustedDomain),
    VerifiedCompanySaved = int(AppFeedbackKind::verifiedCompanySaved),
    VerifiedCompanyRemoved = int(AppFeedbackKind::verifiedCompanyRemoved),
    UnableToSaveVerifiedCompany = int(AppFeedbackKind::unableToSaveVerifiedCompany),
    UnableToRemoveVerifiedCompany = int(AppFeedbackKind::unableToRemoveVerifiedCompany),
    DownloadPrepared = int(AppFeedbackKind::downloadPrepared),
    UnableToDownloadFile = int(AppFeedbackKind::unableToDownloadFile),
    StorageFileDeleted = int(AppFeedbackKind::storageFileDeleted),
    UnableToDeleteStorageFile = int(AppFeedbackKind::unableToDeleteStorageFile),
    AppAlreadyUpToDate = int(AppFeedbackKind::appAlreadyUpToDate),
    UnableToCheckForUpdates = int(AppFeedbackKind::unableToCheckForUpdates),
    LargeAttachmentUploadCancelled = int(AppFeedbackKind::largeAttachmentUploadCancelled),
    ActionFailed = int(AppFeedbackKind::actionFailed),
    MessageTooLarge = int(AppFeedbackKind::messageTooLarge)
};
Q_ENUM_NS(Value)

} // namespace QmlFeedbackKind

// Where a number from QML becomes an enumerator: none for a value outside the enumeration.
template <typename E>
std::optional<E> enumFromQml(int value, const QList<E> &all)
{
    // The value is an index into `all`, so the result is right only when `all` lists the
    // enumerators in the order of their values starting at 0. For example, 2 returns all[2]. A
    // negative value, or 8 with eight entries, gives nullopt instead of reading out of range.
    if (value < 0 || value >= all.size())
        return std::nullopt;
    return all.at(value);
}
