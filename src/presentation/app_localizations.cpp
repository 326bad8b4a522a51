/*
 * Turns feedback messages and the folder, filter and theme enums into translated text, and relays
 * the language switcher's changes to QML. The static functions call tr(), so they use whichever
 * translator is installed at the moment of the call. Callers must therefore rebuild their texts
 * after languageChanged; the object itself only forwards that signal and reports the current
 * language code. Each feedback kind carries its variable parts as named string parameters, which
 * text() looks up by key and substitutes into the translated pattern. Folder names that arrive as
 * wire names go through the folder parser first, so recognised folders show their translated
 * label.
 */
#include "app_localizations.h"

#include "app_services.h"
#include "language_switcher.h"
#include "qml_singleton.h"

using namespace Qt::StringLiterals;

AppLocalizations::AppLocalizations(const LanguageSwitcher &switcher, QObject *parent)
    : QObject(parent)
    , m_switcher(switcher)
{
    // A signal-to-signal connection: each languageChanged of the switcher is re-emitted by this
    // object, which is what makes the QML language property notify.
    connect(&switcher, &LanguageSwitcher::languageChanged, this, &AppLocalizations::languageChanged);
}

QString AppLocalizations::language() const
{
    // Read from the switcher on every call and never cached here, so the value cannot lag behind a
    // switch.
    return m_switcher.language();
}

// A French or Japanese locale gets "en"; the function never returns any code other than these two.
QString AppLocalizations::languageFor(const QLocale &locale)
{
    // QLocale has already replaced deprecated codes; region and script do not matter.
    return locale.language() == QLocale::Chinese ? u"zh"_s : u"en"_s;
}

QString AppLocalizations::feedback(const QVariant &message) const
{
    // QML passes whatever the state property holds. An empty QVariant, or a value of any other
    // type, has a different meta type and gives empty text rather than the text of a default
    // message.
    if (message.metaType() != QMetaType::fromType<AppFeedbackMessage>())
        return {};
    return text(message.value<AppFeedbackMessage>());
}

QString AppLocalizations::text(const AppFeedbackMessage &message)
{
    const auto parameter = [&message](const QString &key) { return message.parameter(key); };

    // Each kind returns its own translated pattern, and the parameters are inserted with arg()
    // after translation, so a translator can move %1 within the sentence.
    switch (message.kind()) {
    case AppFeedbackKind::connectedBackend:
        return tr("Connected to RoruvIdor backend");
    case AppFeedbackKind::unableToSignIn: {
        const QString reason = parameter(u"reason"_s);
        // An empty reason selects the longer advice text instead of "Unable to sign in: " with
        // nothing after the colon.
        if (reason.isEmpty())
            return tr("Unable to sign in. Please verify the email account settings and server connectivity.");
        //: %1 is the reason the backend gave.
        return tr("Unable to sign in: %1").arg(reason);
    }
    case AppFeedbackKind::messageSent:
        //: %1 is the recipient's address.
        return tr("Message sent to %1").arg(parameter(u"recipient"_s));
    case AppFeedbackKind::unableToSendMessage:
        return tr("Unable to send email. Please check the SMTP host, port, username, and app-specific "
                  "password.");
    case AppFeedbackKind::draftSaved:
        //: %1 is the draft's subject.
        return tr("Draft saved: %1").arg(parameter(u"subject"_s));
    case AppFeedbackKind::unableToSaveDraft:
        return tr("Unable to save draft");
    case AppFeedbackKind::mailAccountRequired:
        return tr("Add a mail account before sending.");
    // The folder parameter is a wire name; a name that mailFolderFromPathSegment recognises
    // becomes its translated label, while an unrecognised name such as "Projects" is inserted
    // unchanged.
    case AppFeedbackKind::unableToLoadFolder:
        //: %1 is a folder label such as "Inbox", or a raw folder name; Chinese puts no space before it.
        return tr("Unable to load %1").arg(folderLabelForWireName(parameter(u"folder"_s)));
    case AppFeedbackKind::unableToLoadSettings:
        return tr("Unable to load settings dashboard");
    case AppFeedbackKind::unableToLoadMessageDetail:
        return tr("Unable to load message detail");
    case AppFeedbackKind::reportedByUsers:
        //: %1 is the number of users who reported the message.
        return tr("Reported by %1 users").arg(parameter(u"count"_s));
    case AppFeedbackKind::fileSelectionCancelled:
        return tr("File selection cancelled");
    case AppFeedbackKind::attachmentLimitOneGb:
        return tr("Large attachments are limited to 1 GB");
    case AppFeedbackKind::storageQuotaExceeded:
        return tr("Storage quota exceeded. Upgrade your plan or remove older files before uploading.");
    case AppFeedbackKind::unableToUploadLargeAttachment:
        return tr("Unable to upload large attachment");
    // The multi-argument arg() fills %1 and %2 in a single pass, so a file name that itself
    // contains "%2" is not substituted a second time.
    case AppFeedbackKind::secureUploadReady:
        //: %1 is the file name, %2 its size as text.
        return tr("Secure upload ready: %1 (%2)").arg(parameter(u"fileName"_s), parameter(u"fileSize"_s));
    case AppFeedbackKind::unableToAddAccount: {
        const QString reason = parameter(u"reason"_s);
        // Same rule as for sign-in: an empty reason gives the short text without a colon.
        if (reason.isEmpty())
            return tr("Unable to add mail account");
        //: %1 is the reason the backend gave.
        return tr("Unable to add mail account: %1").arg(reason);
    }
    case AppFeedbackKind::removedAccount:
        //: %1 is the account's address.
        return tr("Removed account %1").arg(parameter(u"email"_s));
    case AppFeedbackKind::unableToDeleteAccount:
        //: %1 is the account's address.
        return tr("Unable to delete account %1").arg(parameter(u"email"_s));
    // All four values arrive as text: email a@b, scanned 10, imported 7 and skipped 3 give "Synced
    // a@b: 10 scanned, 7 imported, 3 skipped", all filled in one pass.
    case AppFeedbackKind::accountSynced:
        //: %1 is the account's address; %2, %3 and %4 are the counts of scanned, imported and skipped
        //: messages.
        return tr("Synced %1: %2 scanned, %3 imported, %4 skipped")
            .arg(parameter(u"email"_s), parameter(u"scanned"_s), parameter(u"imported"_s),
                 parameter(u"skipped"_s));
    case AppFeedbackKind::unableToSyncAccount:
        //: %1 is the account's address.
        return tr("Unable to sync %1").arg(parameter(u"email"_s));
    case AppFeedbackKind::subscriptionUpgraded:
        //: %1 is the plan's name.
        return tr("Subscription upgraded to %1").arg(parameter(u"plan"_s));
    case AppFeedbackKind::unableToUpgradeSubscription:
        return tr("Unable to upgrade subscription");
    case AppFeedbackKind::domainAndCompanyRequired:
        return tr("Domain and company name are required");
    case AppFeedbackKind::trustedDomainSaved:
        return tr("Trusted domain saved: %1").arg(parameter(u"domain"_s));
    case AppFeedbackKind::trustedDomainRemoved:
        return tr("Trusted domain removed: %1").arg(parameter(u"domain"_s));
    case AppFeedbackKind::unableToSaveTrustedDomain:
        return tr("Unable to save trusted domain");
    case AppFeedbackKind::unableToRemoveTrustedDomain:
        return tr("Unable to remove trusted domain");
    case AppFeedbackKind::verifiedCompanySaved:
        return tr("Verified company saved: %1").arg(parameter(u"domain"_s));
    case AppFeedbackKind::verifiedCompanyRemoved:
        return tr("Verified company removed: %1").arg(parameter(u"domain"_s));
    case AppFeedbackKind::unableToSaveVerifiedCompany:
        return tr("Unable to save verified company");
    case AppFeedbackKind::unableToRemoveVerifiedCompany:
        return tr("Unable to remove verified company");
    case AppFeedbackKind::downloadPrepared:
        return tr("Download prepared: %1").arg(parameter(u"fileName"_s));
    case AppFeedbackKind::unableToDownloadFile:
        return tr("Unable to download file");
    case AppFeedbackKind::storageFileDeleted:
        return tr("Deleted storage file: %1").arg(parameter(u"fileName"_s));
    case AppFeedbackKind::unableToDeleteStorageFile:
        return tr("Unable to delete storage file");
    case AppFeedbackKind::appAlreadyUpToDate:
        //: %1 is the version number.
        return tr("You are already up to date: %1").arg(parameter(u"version"_s));
    case AppFeedbackKind::unableToCheckForUpdates:
        return tr("Unable to check for updates");
    case AppFeedbackKind::largeAttachmentUploadCancelled:
        //: %1 is the file's name.
        return tr("Upload cancelled: %1").arg(parameter(u"fileName"_s));
    // Unlike the other kinds that take a reason, a non-empty reason here is shown alone and
    // untranslated, with no prefix; only the empty case uses a translated sentence.
    case AppFeedbackKind::actionFailed: {
        // The backend's own words when it gave some.
        const QString reason = parameter(u"reason"_s);
        return reason.isEmpty() ? tr("The action could not be completed.") : reason;
    }
    case AppFeedbackKind::messageTooLarge:
        return tr("The message is too large to send: its attachments exceed 32 MB or your storage quota. "
                  "Send large files with \"Large attachment\" as a secure link.");
    }
    // Reached only for a kind value outside the enumerators, such as one cast from an integer;
    // that message gets empty text.
    return {};
}

// Every enumerator has a case, settings included; a value outside the enum leaves the switch and
// gets empty text.
QString AppLocalizations::label(MailFolder folder)
{
    switch (folder) {
    case MailFolder::unifiedInbox:
        return tr("All inboxes");
    case MailFolder::inbox:
        return tr("Inbox");
    case MailFolder::sent:
        return tr("Sent");
    case MailFolder::drafts:
        return tr("Drafts");
    case MailFolder::spam:
        return tr("Spam");
    case MailFolder::archive:
        return tr("Archive");
    case MailFolder::trash:
        return tr("Trash");
    case MailFolder::settings:
        return tr("Settings");
    }
    return {};
}

// Like the folder labels, these are translated on each call, so a filter bar that rebuilds after
// languageChanged shows the new language.
QString AppLocalizations::label(MailFilter filter)
{
    switch (filter) {
    case MailFilter::all:
        return tr("All");
    case MailFilter::highRisk:
        return tr("High Risk");
    case MailFilter::verified:
        return tr("Verified");
    case MailFilter::attachments:
        return tr("Attachments");
    }
    return {};
}

// System is labelled as a choice in its own right; this function does not resolve it to light or
// dark.
QString AppLocalizations::label(AppThemePreference preference)
{
    switch (preference) {
    case AppThemePreference::light:
        return tr("Light");
    case AppThemePreference::dark:
        return tr("Dark");
    case AppThemePreference::system:
        return tr("System");
    }
    return {};
}

QString AppLocalizations::folderLabelForWireName(const QString &wireName)
{
    // The parser returns nullopt for a name it does not know, and that name is then returned
    // exactly as given.
    const std::optional<MailFolder> folder = mailFolderFromPathSegment(wireName);
    // unifiedInbox parses, but it is still excluded here, so its wire name comes back raw rather
    // than as "All inboxes".
    if (!folder || *folder == MailFolder::unifiedInbox)
        return wireName;
    return label(*folder);
}

AppLocalizations *AppLocalizations::create(QQmlEngine *engine, QJSEngine *)
{
    // The JS engine argument is unused; the graph is found only through the QML engine that
    // AppServices was attached to.
    return QmlSingleton::instance(engine, &AppServices::texts);
}
