/*
 * Finds one boolean in the bytes of a settings database by a plain scan, without using its hash
 * buckets or bloom filter. desktop_boolean checks the header, follows it to the root table, steps
 * over the filter and the buckets and goes through the items in order; key_matches compares a
 * candidate's key from its end back through its parents. Offsets come from the file, so they are
 * checked against its size before they are followed.
 */
#include "platform/terminal/desktop_settings.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t header_size = 24;
constexpr size_t item_size = 24;
constexpr uint32_t no_parent = 0xFFFFFFFF;
// The table's first word holds the bloom filter's word count in its low 27 bits.
constexpr uint32_t bloom_count_mask = (1u << 27) - 1;

uint32_t word_at(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct Items {
    const unsigned char* data;
    size_t size;
    const unsigned char* first;
    uint32_t count;
};

// Whether item i's key, with its parents' keys before it, is exactly key (of length length).
bool key_matches(const Items& items, uint32_t i, const char* key, size_t length) {
    // Each step goes up one parent; a file whose parents loop stops after count steps.
    for (uint32_t steps = 0; steps <= items.count; ++steps) {
        const unsigned char* item = items.first + static_cast<size_t>(i) * item_size;
        const uint32_t start = word_at(item + 8);
        const size_t part = static_cast<size_t>(item[12]) | static_cast<size_t>(item[13]) << 8;
        // Each part is compared with the tail of what is left of key; part > length is tested
        // first, or the pointer could fall before key's start. For "/a/b" stored as "b", "a/" and
        // "/", length goes 4, 3, 1, 0.
        if (start > items.size || part > items.size - start || part > length ||
            std::memcmp(items.data + start, key + length - part, part) != 0) {
            return false;
        }
        length -= part;
        const uint32_t parent = word_at(item + 4);
        if (parent == no_parent) {
            return length == 0;
        }
        if (parent >= items.count) {
            return false;
        }
        i = parent;
    }
    return false;
}

} // namespace

DesktopSetting desktop_boolean(const unsigned char* data, size_t size, const char* key) {
    if (size < header_size || std::memcmp(data, "GVariant", 8) != 0) {
        return DesktopSetting::absent;
    }
    const uint32_t start = word_at(data + 16);
    const uint32_t end = word_at(data + 20);
    // Testing start > end first keeps the unsigned subtraction from wrapping; the 8 bytes are the
    // two count words read next.
    if (start > end || end > size || end - start < 8) {
        return DesktopSetting::absent;
    }
    const uint64_t bloom_words = word_at(data + start) & bloom_count_mask;
    const uint64_t buckets = word_at(data + start + 4);
    // Worked out in 64 bits, as counts from the file could overflow 32. With 1 filter word and 2
    // buckets the items start at 8 + 4 + 8 = 20, and a 68-byte table holds (68 - 20) / 24 = 2 of
    // them.
    const uint64_t items_offset = 8 + 4 * bloom_words + 4 * buckets;
    if (items_offset > end - start) {
        return DesktopSetting::absent;
    }
    const Items items = {data, size, data + start + items_offset,
                         static_cast<uint32_t>((end - start - items_offset) / item_size)};
    const size_t length = std::strlen(key);
    for (uint32_t i = 0; i < items.count; ++i) {
        const unsigned char* item = items.first + static_cast<size_t>(i) * item_size;
        if (item[14] != 'v' || !key_matches(items, i, key, length)) {
            continue;
        }
        // A boolean variant: its byte, a zero, then its type "b".
        const uint32_t value_start = word_at(item + 16);
        const uint32_t value_end = word_at(item + 20);
        if (value_start > value_end || value_end > size || value_end - value_start != 3) {
            return DesktopSetting::absent;
        }
        const unsigned char* value = data + value_start;
        if (value[1] != 0 || value[2] != 'b' || value[0] > 1) {
            return DesktopSetting::absent;
        }
        return value[0] == 1 ? DesktopSetting::on : DesktopSetting::off;
    }
    return DesktopSetting::absent;
}
