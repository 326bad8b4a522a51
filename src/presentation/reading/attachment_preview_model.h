#pragma once

#include "security_tone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace AttachmentPreviewKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(AttachmentKind)
// What kind of file an attachment is, decided from its content type and name alone.
enum class Kind
{
    Pdf,
    Image,
    Text,
    Office,
    Archive,
    Unsupported
};
Q_ENUM_NS(Kind)
} // namespace AttachmentPreviewKinds

using AttachmentPreviewKind = AttachmentPreviewKinds::Kind;

// The kind of an attachment and how each kind is presented. The file itself is never opened.
namespace AttachmentPreviewModel {

// The name's extension decides first; the content type counts only for a name without extension or with
// an extension of the type's own kind, so a sender's type never dresses up another kind of file.
// Type and name are compared in lower case. A name with direction controls gets no preview.
AttachmentPreviewKind from(const QString &contentType, const QString &fileName);

SecurityTone tone(AttachmentPreviewKind kind);
// Danger for a name with direction controls, which can make "invoice<U+202E>fdp.exe" read as
// "invoiceexe.pdf"; otherwise the kind's tone.
SecurityTone tone(AttachmentPreviewKind kind, const QString &fileName);
// Material icon name of the kind.
QString iconName(AttachmentPreviewKind kind);
// The kind tag; the same in every language.
QString tag(AttachmentPreviewKind kind);
bool previewAvailable(AttachmentPreviewKind kind);

} // namespace AttachmentPreviewModel
