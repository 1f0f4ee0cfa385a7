#pragma once
// The career panel's cash page (`CareerCashPage`): the park's cash, the career's award money and an amount
// set in steps of 1000 (held buttons repeat, a right click goes to the bound) that a confirm moves from the
// award money into the park.
#include "gx2d/button.h"
#include "gx2d/panel.h"

#include <cstdint>

class CareerCashPage : public Panel {
public:
    static constexpr int32_t page_width = 390, page_height = 201;
    static constexpr float step = 1000.0f;
    enum ButtonId : uint8_t { cancel_button, less_button, more_button, confirm_button, button_count };

    CareerCashPage() = default;
    ~CareerCashPage() override;

    int32_t on_init() override;
    int32_t on_deinit() override;
    int32_t detect(int32_t blocked) override;
    int32_t draw() override;
    void process() override {}

    // Lets the career panel's cash tab go and closes.
    void close();
    // Moves the amount, never more than the award money there is now, into the park; the amount is cleared.
    void confirm();

    Button buttons[button_count];
    float transfer_amount = 0;
};
