#pragma once

#include <QList>
#include <optional>

// The first element of a list, or none when the list is empty.
template <typename T>
std::optional<T> firstOrNull(const QList<T> &list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list.constFirst();
}
