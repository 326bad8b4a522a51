/*
 * Implements the composer's text checks and helpers, and reads a picked file into an inline
 * attachment, refusing it first against the fixed inline limit and then against one request that
 * holds it together with the attachments already present.
 */
#include "composer_rules.h"

#include "application/mail_controller_state.h"

#include <QFile>

using namespace Qt::StringLiterals;

bool ComposerRules::canSaveDraft(const QString &subject, const QString &body, qsizetype attachmentCount)
{
    return !subject.trimmed().isEmpty() || !body.trimmed().isEmpty() || attachmentCount > 0;
}

QStringList ComposerRules::recipientSuggestions(const QStringList &recentRecipients, const QString &typed)
{
    // Matching is case-sensitive against the lower-cased query; a blank query keeps the first six
    // addresses in order.
    const QString query = typed.trimmed().toLower();
    QStringList kept;
    for (const QString &address : recentRecipients) {
        if (kept.size() == suggestionLimit)
            break;
        if (query.isEmpty() || address.contains(query))
            kept.append(address);
    }
    return kept;
}

QString ComposerRules::bodyWithSecureLink(const QString &body, const StorageFileItem &file)
{
    const QString link = file.publicDownloadUrl.isEmpty() ? file.downloadUrl : file.publicDownloadUrl;
    const QString linkText = file.fileName + u'\n' + link;
    // E.g. "Hi\n\n " ends at index 2, giving "Hi", a blank line, the name and the link; a body of
    // only white space gives the link text alone.
    qsizetype end = body.size();
    while (end > 0 && body.at(end - 1).isSpace())
        --end;
    if (end == 0)
        return linkText;
    return body.left(end) + u"\n\n"_s + linkText;
}

ComposerRules::AttachmentResult ComposerRules::readAttachment(const QString &path,
                                                              const QList<ComposeAttachment> &already)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return AttachmentRefusal::unreadable;
    // Checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > inlineAttachmentLimitBytes)
        return AttachmentRefusal::tooLarge;
    // Reading one byte past the limit lets the next check catch a file that grew since its size
    // was taken.
    const QByteArray content = file.read(inlineAttachmentLimitBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return AttachmentRefusal::unreadable;
    // A file that grew while it was read is still refused rather than cut short.
    if (content.size() > inlineAttachmentLimitBytes)
        return AttachmentRefusal::tooLarge;
    ComposeAttachment attachment;
    attachment.fileName = path.section(u'/', -1);
    attachment.contentType = u"application/octet-stream"_s;
    attachment.base64Content = QString::fromLatin1(content.toBase64());
    attachment.sizeBytes = content.size();
    // Without any text yet: what does not fit now never will.
    if (!OutgoingMail{.attachments = already + QList<ComposeAttachment>{attachment}}.fitsOneRequest())
        return AttachmentRefusal::tooLarge;
    return attachment;
}
