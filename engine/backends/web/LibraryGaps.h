// Included first into every file of the browser build: what the toolchain's C++ library (libc++ 13) lacks of
// C++20 and the code uses, floating-point to_chars / from_chars and three-way comparison of strings. Each
// fills the gap with the same result the desktop's library gives (shortest text that reads back exactly).
#pragma once

#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <clocale>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace std {

namespace kelvo_gaps {
template <class F>
inline to_chars_result shortest(char* first, char* last, F value, int maxDigits) {
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (static_cast<F>(strtod(buf, nullptr)) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, errc()};
}

template <class F>
inline from_chars_result parse(const char* first, const char* last, F& value) {
    // strtod reads hexadecimal, "inf", "nan" and leading spaces, which from_chars' general format does not.
    const char* p = first;
    if (p < last && *p == '-') ++p;
    if (p == last || !((*p >= '0' && *p <= '9') || *p == '.')) return {first, errc::invalid_argument};
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = 0;
        return {p + 1, errc()};
    }
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double d = strtod(text.c_str(), &end);
    const char* stop = first + (end - text.c_str());
    if (end == text.c_str()) return {first, errc::invalid_argument};
    if (errno == ERANGE || static_cast<F>(d) - static_cast<F>(d) != 0) return {stop, errc::result_out_of_range};
    value = static_cast<F>(d);
    return {stop, errc()};
}
}  // namespace kelvo_gaps

inline to_chars_result to_chars(char* first, char* last, double value) {
    return kelvo_gaps::shortest(first, last, value, 17);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return kelvo_gaps::shortest(first, last, value, 9);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return kelvo_gaps::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return kelvo_gaps::parse(first, last, value);
}

inline strong_ordering operator<=>(const string& a, const string& b) noexcept {
    const int c = a.compare(b);
    return c < 0 ? strong_ordering::less : c > 0 ? strong_ordering::greater : strong_ordering::equal;
}

}  // namespace std
#endif
