#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>

// Builds request addresses below the backend's base address.
namespace ApiUrl {

// Whether a value can travel as one path segment. Empty, "." and ".." cannot: QUrl decodes "%2E" back
// to "." and Qt's HTTP stack removes dot segments before sending, so such a value would address
// another resource.
bool isSendableSegment(const QString &value);

// The value percent-encoded as one segment: everything but the unreserved characters is encoded,
// "/", "?", "#" and "%" included.
QByteArray encodeSegment(const QString &value);

// base + "/" + each segment + "?" + the encoded query; none when a segment is not sendable.
std::optional<QUrl> build(const QUrl &base, const QStringList &path,
                          const QList<std::pair<QString, QString>> &query);

} // namespace ApiUrl
