// The program's own texts are written as readable French in the source and converted to code
// page 437 at compile time: "Leçon"_cp is a pointer to the bytes 4C 65 87 6F 6E 00. A character
// that code page 437 lacks stops the build.
#pragma once

#include "platform/cp437.h"

#include <cstddef>

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            bytes[i] = text[i];
        }
    }
};

template <std::size_t N>
struct Cp437Text {
    char bytes[N]{};
};

// Not constexpr on purpose: reaching it during constant evaluation fails the build.
void character_missing_from_code_page_437();

template <std::size_t N>
consteval Cp437Text<N> convert_to_cp437(const Utf8Literal<N>& source) {
    Cp437Text<N> result{};
    int in = 0;
    int out = 0;
    const int length = static_cast<int>(N) - 1;
    while (in < length) {
        const char32_t code = utf8_decode(source.bytes, length, &in);
        const int byte = code == 0xFFFFFFFF ? -1 : cp437_from_unicode(code);
        if (byte < 0) {
            character_missing_from_code_page_437();
        }
        result.bytes[out++] = static_cast<char>(byte);
    }
    return result;
}

template <Utf8Literal L>
inline constexpr Cp437Text<sizeof(L.bytes)> cp437_storage = convert_to_cp437(L);

template <Utf8Literal L>
constexpr const char* operator""_cp() {
    return cp437_storage<L>.bytes;
}
