/*
 * Numbers placeholder ids from one atomic counter: local-1, local-2, and so on.
 */
#include "placeholder_id.h"

#include <atomic>

using namespace Qt::StringLiterals;

QString nextPlaceholderId()
{
    static std::atomic<quint64> counter{0};
    return u"local-"_s + QString::number(counter.fetch_add(1, std::memory_order_relaxed) + 1);
}
