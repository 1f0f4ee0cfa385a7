#pragma once
// A scripted source for the input layer: while a script runs, the devices read only what the script
// feeds them (SDL's events, lock keys and game controllers are left alone). Records reach every device of
// their kind that is acquired, as real input would.
#include "platform/dinput/dinput.h"

#include <cstdint>

namespace dinput {

void script_begin();
// Back to the start state: no scripted controllers, locks off, foreground.
void script_end();
bool scripting();

// A mouse record (offset DIMOFS_*, data: a delta or 0x80 / 0 for a button) stamped `time` ms.
void script_mouse(uint32_t offset, uint32_t data, uint32_t time);
// A key going down or up.
void script_key(uint8_t code, bool down, uint32_t time);
// The lock keys as the system reports them.
void script_locks(bool caps, bool num, bool scroll);
// The window gaining or losing the activation: foreground devices are lost with it.
void script_foreground(bool foreground);

// A game controller attached (X, Y, Z and Rz axes, one hat, ten buttons); returns its number.
int script_add_controller();
// Its state: axes X, Y, Z, Rz (-32768..32767), the hat (hundredths of a degree, 0xFFFFFFFF centred) and
// the ten buttons as bits.
void script_controller(int controller, const int32_t axes[4], uint32_t pov, uint16_t buttons);

} // namespace dinput

namespace dinput {

// Real system events, as SendInput makes them: queued in SDL's event queue for the window and read by
// the devices when the window's messages are pumped. False when the video system does not run.
bool send_input_key(uint8_t key_code, bool down);
bool send_input_mouse_move(int32_t dx, int32_t dy);
bool send_input_mouse_button(int button, bool down); // 0 left, 1 right, 2 middle
bool send_input_wheel(int32_t notches);

} // namespace dinput
