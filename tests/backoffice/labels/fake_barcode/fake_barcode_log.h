// What the stand-in barcode library records of its calls; the tests reach it through the
// library's entry "fake_barcode_log".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct FakeBarcodeLog {
    struct Create {
        std::array<std::int32_t, 13> arguments{}; // the font name's pointer slot is 0
        std::string font_name;
        std::int32_t handle = 0;
    };
    struct Draw {
        std::int32_t x = 0, y = 0, zero = 0, handle = 0;
        std::string data, text;
        bool had_device = false;
    };
    std::vector<Create> creates;
    std::vector<std::int32_t> deletes;
    std::vector<Draw> draws;
    std::int32_t next_handle = 100;

    void clear() { *this = FakeBarcodeLog(); }
};
