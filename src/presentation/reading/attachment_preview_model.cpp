#include "attachment_preview_model.h"

#include <initializer_list>

namespace AttachmentPreviewModel {

namespace {

bool endsWithAny(const QString &text, std::initializer_list<QStringView> suffixes)
{
    for (const QStringView suffix : suffixes) {
        if (text.endsWith(suffix))
            return true;
    }
    return false;
}

bool containsAny(const QString &text, std::initializer_list<QStringView> parts)
{
    for (const QStringView part : parts) {
        if (text.contains(part))
            return true;
    }
    return false;
}

} // namespace

AttachmentPreviewKind from(const QString &contentType, const QString &fileName)
{
    const QString type = contentType.toLower();
    const QString name = fileName.toLower();
    if (type == u"application/pdf" || name.endsWith(u".pdf"))
        return AttachmentPreviewKind::Pdf;
    // A ".gif" name counts as a picture only through its type.
    if (type.startsWith(u"image/") || endsWithAny(name, {u".png", u".jpg", u".jpeg", u".webp"}))
        return AttachmentPreviewKind::Image;
    if (type.startsWith(u"text/") || type.contains(u"csv") || endsWithAny(name, {u".txt", u".csv", u".log"}))
        return AttachmentPreviewKind::Text;
    if (containsAny(type, {u"word", u"excel", u"powerpoint", u"officedocument"}) ||
        endsWithAny(name, {u".doc", u".docx", u".xls", u".xlsx", u".ppt", u".pptx"}))
        return AttachmentPreviewKind::Office;
    if (containsAny(type, {u"zip", u"compressed"}) || endsWithAny(name, {u".zip", u".rar", u".7z"}))
        return AttachmentPreviewKind::Archive;
    return AttachmentPreviewKind::Unsupported;
}

SecurityTone tone(AttachmentPreviewKind kind)
{
    switch (kind) {
    case AttachmentPreviewKind::Pdf:
        return SecurityTone::Danger;
    case AttachmentPreviewKind::Image:
        return SecurityTone::Safe;
    case AttachmentPreviewKind::Text:
        return SecurityTone::Accent;
    case AttachmentPreviewKind::Office:
    case AttachmentPreviewKind::Archive:
        return SecurityTone::Caution;
    case AttachmentPreviewKind::Unsupported:
        break;
    }
    return SecurityTone::Muted;
}

QString iconName(AttachmentPreviewKind kind)
{
    switch (kind) {
    case AttachmentPreviewKind::Pdf:
        return QStringLiteral("picture_as_pdf");
    case AttachmentPreviewKind::Image:
        return QStringLiteral("image");
    case AttachmentPreviewKind::Text:
        return QStringLiteral("notes");
    case AttachmentPreviewKind::Office:
        return QStringLiteral("article");
    case AttachmentPreviewKind::Archive:
        return QStringLiteral("folder_zip");
    case AttachmentPreviewKind::Unsupported:
        break;
    }
    return QStringLiteral("insert_drive_file");
}

QString tag(AttachmentPreviewKind kind)
{
    switch (kind) {
    case AttachmentPreviewKind::Pdf:
        return QStringLiteral("PDF");
    case AttachmentPreviewKind::Image:
        return QStringLiteral("Image");
    case AttachmentPreviewKind::Text:
        return QStringLiteral("Text");
    case AttachmentPreviewKind::Office:
        return QStringLiteral("Document");
    case AttachmentPreviewKind::Archive:
        return QStringLiteral("Archive");
    case AttachmentPreviewKind::Unsupported:
        break;
    }
    return QStringLiteral("File");
}

bool previewAvailable(AttachmentPreviewKind kind)
{
    return kind != AttachmentPreviewKind::Unsupported;
}

} // namespace AttachmentPreviewModel
