/*
 * Sorts an attachment into a preview kind using its lower-cased name and content type, then gives
 * each kind a tone, an icon name and a tag. from() applies the name rules first. Only when they
 * give Unsupported does the type's kind count, and then only if the name has no usable extension
 * or has one that extensionFits lists for that kind. A name with direction controls is refused
 * before either rule runs, and the two-argument tone() marks it Danger whatever its kind.
 */
#include "attachment_preview_model.h"

#include "display_text.h"

#include <initializer_list>

namespace AttachmentPreviewModel {

namespace {

// Plain case-sensitive suffix test; from() lowers the name before any call, so ".PDF" still
// matches.
bool endsWithAny(const QString &text, std::initializer_list<QStringView> suffixes)
{
    for (const QStringView suffix : suffixes) {
        if (text.endsWith(suffix))
            return true;
    }
    return false;
}

// Substring counterpart of endsWithAny, for content types that name their family in the middle,
// such as "application/vnd.ms-excel".
bool containsAny(const QString &text, std::initializer_list<QStringView> parts)
{
    for (const QStringView part : parts) {
        if (text.contains(part))
            return true;
    }
    return false;
}

// Only the final suffix is tested, so "report.pdf.zip" is an Archive and never a Pdf.
AttachmentPreviewKind fromName(const QString &name)
{
    if (name.endsWith(u".pdf"))
        return AttachmentPreviewKind::Pdf;
    // A ".gif" name counts as a picture only through its type.
    if (endsWithAny(name, {u".png", u".jpg", u".jpeg", u".webp"}))
        return AttachmentPreviewKind::Image;
    if (endsWithAny(name, {u".txt", u".csv", u".log"}))
        return AttachmentPreviewKind::Text;
    if (endsWithAny(name, {u".doc", u".docx", u".xls", u".xlsx", u".ppt", u".pptx"}))
        return AttachmentPreviewKind::Office;
    if (endsWithAny(name, {u".zip", u".rar", u".7z"}))
        return AttachmentPreviewKind::Archive;
    return AttachmentPreviewKind::Unsupported;
}

// The checks run in this order, so the first family that matches wins;
// "application/x-zip-compressed" reaches the archive rule only because it contains none of the
// office words.
AttachmentPreviewKind fromType(const QString &type)
{
    if (type == u"application/pdf")
        return AttachmentPreviewKind::Pdf;
    if (type.startsWith(u"image/"))
        return AttachmentPreviewKind::Image;
    // The "csv" test catches csv types outside text/, such as "application/csv".
    if (type.startsWith(u"text/") || type.contains(u"csv"))
        return AttachmentPreviewKind::Text;
    if (containsAny(type, {u"word", u"excel", u"powerpoint", u"officedocument"}))
        return AttachmentPreviewKind::Office;
    if (containsAny(type, {u"zip", u"compressed"}))
        return AttachmentPreviewKind::Archive;
    return AttachmentPreviewKind::Unsupported;
}

// Extensions that the name rules leave to the type, by the kind the type gives.
bool extensionFits(AttachmentPreviewKind kind, QStringView extension)
{
    // The extension is compared whole and without its dot, so "gif" matches but "giff" does not.
    const auto among = [extension](std::initializer_list<QStringView> extensions) {
        for (const QStringView candidate : extensions) {
            if (extension == candidate)
                return true;
        }
        return false;
    };
    switch (kind) {
    case AttachmentPreviewKind::Image:
        return among({u"gif", u"bmp", u"tif", u"tiff", u"heic", u"heif", u"avif", u"ico", u"svg"});
    case AttachmentPreviewKind::Text:
        return among({u"htm", u"html", u"md", u"json", u"xml", u"tsv", u"ics", u"vcf"});
    case AttachmentPreviewKind::Office:
        return among({u"odt", u"ods", u"odp", u"rtf"});
    case AttachmentPreviewKind::Archive:
        return among({u"gz", u"tgz", u"bz2", u"xz", u"tar"});
    case AttachmentPreviewKind::Pdf:
    case AttachmentPreviewKind::Unsupported:
        break;
    }
    return false;
}

} // namespace

AttachmentPreviewKind from(const QString &contentType, const QString &fileName)
{
    // This test runs on the name as given, before lower-casing, so a name with direction controls
    // is refused whatever type it claims.
    if (DisplayText::hasDirectionControls(fileName))
        return AttachmentPreviewKind::Unsupported;
    const QString type = contentType.toLower();
    const QString name = fileName.toLower();
    // A recognised extension settles the kind at once; for example, "notes.txt" sent as image/png
    // is Text.
    const AttachmentPreviewKind byName = fromName(name);
    if (byName != AttachmentPreviewKind::Unsupported)
        return byName;
    const AttachmentPreviewKind byType = fromType(type);
    // The sender chooses the type, the name decides what opens the file: "payload.exe" sent as image/png
    // is no picture. A type counts only for a name without extension or with one of the type's kind.
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at index 0 or -1 means the name has no extension, as in ".bashrc" or "README". A
    // trailing dot, as in "file.", also counts as none, so the type alone decides. For example,
    // "photo.gif" sent as image/gif becomes Image through extensionFits, while "payload.exe" sent
    // as image/png becomes Unsupported.
    if (dot <= 0 || dot + 1 == name.size())
        return byType;
    return extensionFits(byType, QStringView(name).sliced(dot + 1)) ? byType
                                                                    : AttachmentPreviewKind::Unsupported;
}

// Unsupported falls through to Muted, and so would any value the switch does not name.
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

SecurityTone tone(AttachmentPreviewKind kind, const QString &fileName)
{
    // Direction controls outrank the kind, even a kind that from() would already have turned into
    // Unsupported.
    return DisplayText::hasDirectionControls(fileName) ? SecurityTone::Danger : tone(kind);
}

// Unsupported gets the generic file icon.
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

// Unsupported is tagged as a plain "File".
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

// Every kind except Unsupported counts as previewable, Office and Archive included.
bool previewAvailable(AttachmentPreviewKind kind)
{
    return kind != AttachmentPreviewKind::Unsupported;
}

} // namespace AttachmentPreviewModel
