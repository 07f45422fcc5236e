#include "platform/click_zones.h"

#include <array>

namespace {

struct ClickZone {
    int top, left, bottom, right;
    int key;
    PointerAction action;
};

std::array<ClickZone, click_zone_limit> zones;
int zone_count = 0;

} // namespace

void click_zones_clear() {
    zone_count = 0;
}

void click_zone_add(int top, int left, int bottom, int right, int key, PointerAction action) {
    if (zone_count < click_zone_limit) {
        zones[zone_count++] = {top, left, bottom, right, key, action};
    }
}

int click_zone_key(int row, int column, PointerAction action) {
    for (int i = zone_count - 1; i >= 0; --i) {
        const ClickZone& zone = zones[i];
        if (zone.action == action && row >= zone.top && row <= zone.bottom && column >= zone.left &&
            column <= zone.right) {
            return zone.key;
        }
    }
    return -1;
}
