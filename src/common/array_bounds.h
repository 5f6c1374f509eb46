#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <climits>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace veredan {

namespace detail {
template <typename T>
concept TextLike = std::same_as<T, QString> || std::same_as<T, QByteArray> ||
                   std::same_as<T, std::string> || std::same_as<T, std::string_view>;
}  // namespace detail

// Anything that holds elements and knows how many: std::vector, QList, QStringList,
// std::array and the record lists. A text is a value, not an array.
template <typename T>
concept ArrayLike = requires(const T& a) {
    { a.size() } -> std::convertible_to<long long>;
} && !detail::TextLike<std::remove_cvref_t<T>>;

// The upper bound of a zero-based list: its size less one, so an empty list
// answers -1 and a loop from 0 to the bound does nothing. Every list of the
// program, whatever its element type, goes through this one template.
template <ArrayLike Array>
int GetArrayUpperBound(const Array& array) {
    const long long size = static_cast<long long>(array.size());
    if (size <= 0) return -1;
    return size > INT_MAX ? INT_MAX - 1 : static_cast<int>(size - 1);
}

// A list that was never made answers -1.
template <ArrayLike Array>
int GetArrayUpperBound(const Array* array) {
    return array == nullptr ? -1 : GetArrayUpperBound(*array);
}

// A value answers the bound of the list it holds (a list of values or of
// texts), and -1 when it holds anything else, a text included.
int GetArrayUpperBound(const QVariant& value);

}  // namespace veredan
