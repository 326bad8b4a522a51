#pragma once

#include <utility>

// Assigning a group of values at once and learning whether any of them changed, so that a group of
// properties notifies only when it has something new.
namespace ChangedValues {

template <typename T>
std::pair<T &, const T &> set(T &member, const T &value)
{
    return {member, value};
}

// Assigns every pair and says whether any value changed.
template <typename... Pairs>
bool assignAll(Pairs &&...pairs)
{
    bool changed = false;
    (
        [&changed](auto &&pair) {
            if (!(pair.first == pair.second)) {
                pair.first = pair.second;
                changed = true;
            }
        }(pairs),
        ...);
    return changed;
}

} // namespace ChangedValues
