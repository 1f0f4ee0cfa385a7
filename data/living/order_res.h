#pragma once
// Data orders: named sequences of sub-orders, each playing one action of the owner's animation set, with
// looping, turning, snapping, particle effects and carried items, read from RESOURCE\ORDER.RES (a pack of
// one text section per order). order_res owns the records.
#include <cstdint>
#include <string>
#include <vector>

// Order flags.
constexpr uint8_t order_is_moving = 1;
constexpr uint8_t order_can_interrupt = 2;
constexpr uint8_t order_should_advance_state = 4;

// Sub-order end conditions.
enum SubOrderEnd : uint16_t {
    sub_order_anim_end = 1,
    sub_order_play_time_end = 2,
    sub_order_anim_and_play_time_end = 3,
    sub_order_para1_loop_count = 4,
    sub_order_program = 5,
};

// Sub-order flags: bit 0 looping, bit 1 snap given, bits 2-3 snap target, bits 4-5 snap index source,
// bits 6-7 head look.
constexpr uint8_t sub_order_looping = 1;
constexpr uint8_t sub_order_snap_given = 2;
constexpr uint8_t sub_order_snap_item = 4;
constexpr uint8_t sub_order_snap_unit = 8;
constexpr uint8_t sub_order_head_look_disable = 0x40;
constexpr uint8_t sub_order_head_look_enable = 0x80;

// Carried-item flags.
constexpr uint8_t carry_attach = 1;
constexpr uint8_t carry_fade_in = 2;
constexpr uint8_t carry_fade_out = 4;

struct SubOrderEffect {
    char script[33] = {};
    uint8_t number = 0;
    uint32_t bone = 0;       // bone-name id
    char bone_name[51] = {}; // the name the line gives
};

struct CarryItemDef {
    uint8_t carry_point = 0;
    int32_t time = 1000; // ms into the sub-order
    uint16_t item_type = 0;
    uint16_t item = 0;
    uint8_t flags = carry_fade_in;
};

struct SubOrderDef {
    char name[33] = {};
    int16_t action = 0;
    int32_t play_from = 0;
    int32_t play_to = 0;
    uint16_t end_condition = sub_order_anim_end;
    uint8_t flags = sub_order_looping;
    uint8_t turn = 0; // octant added to the heading
    char item_order_name[33] = {};
    SubOrderEffect effects[2];
    int16_t effect_count = 0;
    std::vector<CarryItemDef> carried;

    uint8_t snap_source() const { return (flags >> 4) & 3; }
};

struct OrderDef {
    uint16_t index = 0;
    char name[33] = {};
    char server_order_name[33] = {};
    uint8_t flags = order_can_interrupt | order_should_advance_state;
    float animation_speed = 0.0f;
    uint16_t check_width = 0;
    uint16_t check_length = 0;
    float bound_length = 0.0f;
    float bound_width = 0.0f;
    float bound_depth = 0.0f;
    std::vector<SubOrderDef> sub_orders;

    uint16_t sub_order_count() const { return static_cast<uint16_t>(sub_orders.size()); }
    // Reads an order from its section; `entry_name` is the pack entry's name.
    void read(const std::string& entry_name, const std::string& text);
};

class OrderRes {
public:
    // Every entry of RESOURCE\ORDER.RES; nothing when the file is missing.
    void init();
    void deinit();
    void read_sections(const std::vector<std::pair<std::string, std::string>>& sections);

    // The 1-based index of the order of that name (any case), 0 for none.
    uint16_t find_order(const char* name) const;
    const OrderDef* get(int i) const { return i >= 1 && i <= count() ? &orders[static_cast<size_t>(i - 1)] : nullptr; }
    int32_t count() const { return static_cast<int32_t>(orders.size()); }

    std::vector<OrderDef> orders;
};

extern OrderRes order_res;
