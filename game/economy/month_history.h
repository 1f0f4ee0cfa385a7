#pragma once
// Monthly series of the ledgers and statistics: 120 months, entry 119 the running month, 118 the month
// before and so on. The month close rolls a series: every entry moves down by one, the oldest is dropped,
// and the running month either keeps the closing value (a carried series) or starts again at 0.
#include "platform/byte_stream.h"

#include <cstdint>
#include <type_traits>

template <class T>
struct MonthSeries {
    static constexpr int months = 120;
    static constexpr int now = months - 1;
    static constexpr uint32_t bytes = months * sizeof(T);

    T& current() { return values[now]; }
    T current() const { return values[now]; }
    // Entry 119 + n, n from -119 (the oldest) to 0 (the running month); 0 outside.
    T at(int n) const { return n <= 0 && n > -months ? values[now + n] : T{}; }

    void roll(bool carry) {
        for (int k = 0; k < now; ++k) values[k] = values[k + 1];
        if (!carry) values[now] = T{};
    }

    void write(ByteWriter& out) const {
        for (T v : values) {
            if constexpr (std::is_same_v<T, float>) out.f32(v);
            else if constexpr (std::is_same_v<T, uint16_t>) out.u16(v);
            else out.i32(v);
        }
    }
    void read(ByteReader& in) {
        for (T& v : values) {
            if constexpr (std::is_same_v<T, float>) v = in.f32();
            else if constexpr (std::is_same_v<T, uint16_t>) v = in.u16();
            else v = in.i32();
        }
    }

    T values[months] = {};
};

using MonthHistory = MonthSeries<float>;         // money and ratings
using MonthCountHistory = MonthSeries<uint16_t>; // counts
using MonthTally = MonthSeries<int32_t>;         // the month's departed visitors
