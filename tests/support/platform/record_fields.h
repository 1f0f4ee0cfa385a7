#pragma once
// A save record's fields in their written order, each given a value of its own, and the bytes a writer of
// exactly those fields in that order gives. A writer or reader that swaps two fields, drops one or writes
// one as 0 gives other bytes:
//     test::RecordFields fields;
//     fields.add(&k.skills.subdue).add(&k.feed_cage).fixed({1, 0, 0, 0}).add(&k.food_choice_count, 2);
//     fields.fill();
//     EXPECT_EQ(written_block, fields.bytes());
// Field n (from 0) holds n + 1 in each of its bytes (a float n + 1.25), unless its value is given.
#include "platform/byte_stream.h"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace test {

class RecordFields {
public:
    // A fixed entry is a pointer to nothing.
    using Field =
        std::variant<std::monostate*, uint8_t*, int8_t*, char*, uint16_t*, int16_t*, uint32_t*, int32_t*, float*>;

    RecordFields& add(Field field, std::optional<double> value = std::nullopt) {
        entries.push_back({field, value, {}});
        return *this;
    }
    // Bytes the writer puts there whatever the fields hold (a presence word, a count).
    RecordFields& fixed(std::vector<uint8_t> bytes) {
        entries.push_back({static_cast<std::monostate*>(nullptr), std::nullopt, std::move(bytes)});
        return *this;
    }

    void fill() const {
        for (size_t n = 0; n < entries.size(); ++n)
            std::visit(
                [&](auto* p) {
                    using T = std::remove_pointer_t<decltype(p)>;
                    if constexpr (!std::is_same_v<T, std::monostate>) *p = static_cast<T>(value_of(n));
                },
                entries[n].field);
    }

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        ByteWriter w(out);
        for (size_t n = 0; n < entries.size(); ++n)
            std::visit(
                [&](auto* p) {
                    using T = std::remove_pointer_t<decltype(p)>;
                    const double v = value_of(n);
                    if constexpr (std::is_same_v<T, std::monostate>)
                        w.bytes(entries[n].fixed_bytes.data(), entries[n].fixed_bytes.size());
                    else if constexpr (std::is_same_v<T, float>) w.f32(static_cast<float>(v));
                    else if constexpr (sizeof(T) == 1) w.u8(static_cast<uint8_t>(static_cast<T>(v)));
                    else if constexpr (sizeof(T) == 2) w.u16(static_cast<uint16_t>(static_cast<T>(v)));
                    else w.u32(static_cast<uint32_t>(static_cast<T>(v)));
                },
                entries[n].field);
        return out;
    }

private:
    struct Entry {
        Field field;
        std::optional<double> value;
        std::vector<uint8_t> fixed_bytes;
    };

    double value_of(size_t n) const {
        const Entry& e = entries[n];
        if (e.value) return *e.value;
        const uint32_t b = static_cast<uint32_t>(n + 1) & 0x7F;
        return std::visit(
            [&](auto* p) -> double {
                using T = std::remove_pointer_t<decltype(p)>;
                if constexpr (std::is_same_v<T, float>) return static_cast<double>(n) + 1.25;
                else if constexpr (std::is_same_v<T, std::monostate> || sizeof(T) == 1) return b;
                else if constexpr (sizeof(T) == 2) return b * 0x0101u;
                else return static_cast<double>(b * 0x01010101u);
            },
            e.field);
    }

    std::vector<Entry> entries;
};

} // namespace test
