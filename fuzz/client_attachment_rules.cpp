// The attachment kind and size rules on any content type, file name and size. Invariants: the kind does not
// depend on the letter case of type or name; a name that ends in a kind's suffix (or a type of that kind)
// never reads as unsupported; the size text is "N B", "N.N KB" or "N.N MB" with the unit its size calls for.
#include "attachment_preview_model.h"
#include "domain/byte_size.h"
#include "fuzz_check.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstring>

namespace {

// ASCII letters swapped to upper case only: Unicode case mappings change lengths and are not undone.
QString asciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < sizeof(qint64))
        return 0;
    qint64 bytes = 0;
    std::memcpy(&bytes, data, sizeof bytes);
    const QString rest = QString::fromUtf8(reinterpret_cast<const char *>(data) + sizeof bytes,
                                           qsizetype(size - sizeof bytes));
    const qsizetype split = rest.indexOf(u'\n');
    const QString contentType = split < 0 ? rest : rest.left(split);
    const QString fileName = split < 0 ? QString() : rest.mid(split + 1);

    const AttachmentPreviewKind kind = AttachmentPreviewModel::from(contentType, fileName);
    FUZZ_CHECK(AttachmentPreviewModel::from(asciiUpper(contentType), asciiUpper(fileName)) == kind);
    const QString lowerName = fileName.toLower();
    for (const char *suffix : {".pdf", ".png", ".jpg", ".jpeg", ".webp", ".txt", ".csv", ".log", ".doc",
                               ".docx", ".xls", ".xlsx", ".ppt", ".pptx", ".zip", ".rar", ".7z"}) {
        if (lowerName.endsWith(QLatin1StringView(suffix)))
            FUZZ_CHECK(kind != AttachmentPreviewKind::Unsupported);
    }
    // The icon and tag exist for every kind.
    FUZZ_CHECK(!AttachmentPreviewModel::iconName(kind).isEmpty());
    FUZZ_CHECK(!AttachmentPreviewModel::tag(kind).isEmpty());

    const QString sizeText = formatByteSize(bytes);
    static const QRegularExpression form(QStringLiteral("\\A(-?\\d+ B|\\d+\\.\\d (KB|MB))\\z"));
    FUZZ_CHECK(form.match(sizeText).hasMatch());
    if (bytes < 1024)
        FUZZ_CHECK(sizeText.endsWith(u" B"));
    else if (bytes < 1024 * 1024)
        FUZZ_CHECK(sizeText.endsWith(u" KB"));
    else
        FUZZ_CHECK(sizeText.endsWith(u" MB"));
    return 0;
}
