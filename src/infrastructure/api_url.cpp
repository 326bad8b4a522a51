/*
 * Assembles a request address from the base, the path values and the query pairs. Each piece is
 * percent-encoded here, and the joined result is then parsed in strict mode. build checks every
 * path element with isSendableSegment and encodes it with encodeSegment.
 */
#include "api_url.h"

using namespace Qt::StringLiterals;

namespace ApiUrl {

bool isSendableSegment(const QString &value)
{
    return !value.isEmpty() && value != u"."_s && value != u".."_s;
}

QByteArray encodeSegment(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

std::optional<QUrl> build(const QUrl &base, const QStringList &path,
                          const QList<std::pair<QString, QString>> &query)
{
    // Stripping the trailing slash keeps a base that ends in "/" from adding an empty segment
    // before the first path value.
    QByteArray encoded = base.toEncoded(QUrl::StripTrailingSlash);
    for (const QString &segment : path) {
        if (!isSendableSegment(segment))
            return std::nullopt;
        encoded += '/' + encodeSegment(segment);
    }
    for (qsizetype i = 0; i < query.size(); ++i) {
        encoded += (i == 0 ? '?' : '&') + QUrl::toPercentEncoding(query.at(i).first) + '=' +
                   QUrl::toPercentEncoding(query.at(i).second);
    }
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace ApiUrl
