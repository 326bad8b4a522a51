#pragma once

#include "domain/mail_message.h"
#include "domain/outgoing_mail.h"
#include "domain/settings_records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

// The composer's guards, suggestions, secure-link insertion, widths and the inline attachment limit.
class ComposerRules
{
public:
    static constexpr qsizetype suggestionLimit = 6;
    static constexpr qsizetype offeredStorageFileLimit = 3;
    static constexpr qsizetype previewLineLimit = 3;
    // Inline attachments travel whole in memory and, in Base64, in one request body that the backend
    // limits (OutgoingMail): a file larger than this cannot fit even alone, and is not read at all. Larger
    // files go through the large-attachment upload.
    static constexpr qint64 inlineAttachmentLimitBytes = OutgoingMail::maxRequestBytes / 4 * 3;
    static constexpr qreal narrowWindowWidth = 520;

    // The trimmed recipient contains an at sign; nothing else is checked.
    static bool hasRecipient(const QString &to) { return to.trimmed().contains(u'@'); }
    static bool hasBody(const QString &body) { return !body.trimmed().isEmpty(); }
    static bool canSend(const QString &to, const QString &body) { return hasRecipient(to) && hasBody(body); }
    static bool canSaveDraft(const QString &subject, const QString &body, qsizetype attachmentCount);

    // The recent recipients that contain the typed text (trimmed, lower case), at most six, in order.
    static QStringList recipientSuggestions(const QStringList &recentRecipients, const QString &typed);
    // The body with the file's name and link appended after a blank line (white space at the body's end
    // removed first); the plain download link when the public one is empty.
    static QString bodyWithSecureLink(const QString &body, const StorageFileItem &file);
    static QList<StorageFileItem> offeredStorageFiles(const QList<StorageFileItem> &files)
    {
        return files.mid(0, offeredStorageFileLimit);
    }
    static QStringList previewLines(const QStringList &explanation)
    {
        return explanation.mid(0, previewLineLimit);
    }

    static qreal dialogWidth(qreal windowWidth) { return stacksActions(windowWidth) ? 320 : 460; }
    static bool stacksActions(qreal windowWidth) { return windowWidth < narrowWindowWidth; }

    // Why a picked file was not attached.
    enum class AttachmentRefusal
    {
        unreadable,
        tooLarge
    };
    using AttachmentResult = std::variant<ComposeAttachment, AttachmentRefusal>;
    // The whole file as an inline attachment: its name (the text after the last "/"), a generic type,
    // Base64 content and size. Larger files than the limit are refused before anything is read, and a
    // file that would take the message with the attachments `already` there over the backend's request
    // limit is refused too.
    static AttachmentResult readAttachment(const QString &path, const QList<ComposeAttachment> &already = {});
};
