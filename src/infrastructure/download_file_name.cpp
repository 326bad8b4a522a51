#include "infrastructure/download_file_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DownloadFileName {

namespace {

constexpr qsizetype maximumLength = 200;

bool isForbidden(QChar c)
{
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
        c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
        return true;
    switch (c.unicode()) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'|':
    case u'?':
    case u'*':
        return true;
    default:
        return false;
    }
}

// The position of the suffix's dot, or the size when there is none (a leading dot is no suffix).
qsizetype suffixStart(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? dot : name.size();
}

} // namespace

QString sanitized(const QString &name)
{
    QString base = name;
    const qsizetype separator = qMax(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    if (separator >= 0)
        base = base.sliced(separator + 1);
    QString clean;
    clean.reserve(base.size());
    for (const QChar c : std::as_const(base)) {
        if (isForbidden(c))
            clean.append(u'_');
        else
            clean.append(c);
    }
    qsizetype begin = 0;
    while (begin < clean.size() && (clean[begin] == u'.' || clean[begin].isSpace()))
        ++begin;
    qsizetype end = clean.size();
    // Trailing dots and spaces are dropped by some systems, which would change the name on disk.
    while (end > begin && (clean[end - 1] == u'.' || clean[end - 1].isSpace()))
        --end;
    clean = clean.sliced(begin, end - begin);
    if (clean.isEmpty())
        return QStringLiteral("download");
    if (clean.size() > maximumLength) {
        const qsizetype dot = suffixStart(clean);
        const QString suffix = clean.size() - dot <= 20 ? clean.sliced(dot) : QString();
        clean = clean.left(maximumLength - suffix.size()) + suffix;
    }
    return clean;
}

QString reservePath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const qsizetype dot = suffixStart(name);
    const QString stem = name.left(dot);
    const QString suffix = name.sliced(dot);
    // Bounded: a folder that refuses every new file must not keep the loop going.
    for (int number = 1; number <= 10'000; ++number) {
        const QString path =
            dir.filePath(number == 1 ? name : stem + QStringLiteral(" (%1)").arg(number) + suffix);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!file.exists())
            return {};
    }
    return {};
}

} // namespace DownloadFileName
