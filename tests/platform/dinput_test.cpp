// The DirectInput-shaped layer: real SDL events become buffered records of the acquired devices, the
// joystick state has its 272-byte layout, and acquisition follows the window's activation.
#include "platform/byte_stream.h"
#include "platform/dinput/dinput.h"
#include "platform/dinput/dinput_script.h"
#include "platform/native_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace dinput;

// A device of the interface, set up as the game sets its keyboard and mouse up.
IDirectInputDevice8* open_device(IDirectInput8* di, GUID guid, DataFormat format, void* window, uint32_t level) {
    // CreateDevice hands the device back through `d`; the null start lets the check below catch a
    // failed creation before anything is called on it. The checks are EXPECTs because gtest's
    // ASSERT macros need a function that returns void.
    IDirectInputDevice8* d = nullptr;
    EXPECT_EQ(di->CreateDevice(guid, &d, nullptr), DI_OK);
    if (!d) return nullptr;
    // The buffer holds 16 records, a size the overflow test counts on. DirectInput wants the data
    // format and buffer size set before Acquire, so the order of these calls matters.
    DIPROPDWORD buffer;
    buffer.dwData = 16;
    EXPECT_EQ(d->SetDataFormat(format), DI_OK);
    EXPECT_EQ(d->SetCooperativeLevel(window, level), DI_OK);
    EXPECT_EQ(d->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph), DI_OK);
    EXPECT_EQ(d->Acquire(), DI_OK);
    return d;
}

std::vector<DIDEVICEOBJECTDATA> read_all(IDirectInputDevice8* d) {
    // Room for 32 records is twice the device's buffer, so one call takes all that is waiting. `n`
    // goes in as the capacity and comes back as the number of records written, to which the vector
    // is then cut.
    std::vector<DIDEVICEOBJECTDATA> records(32);
    uint32_t n = uint32_t(records.size());
    // A lost device or an overflow gives another code and fails here, so tests that expect one of
    // those call GetDeviceData themselves.
    EXPECT_EQ(d->GetDeviceData(object_data_size, records.data(), &n, 0), DI_OK);
    records.resize(n);
    return records;
}

class DirectInputTest : public ::testing::Test {
protected:
    // Members still null belong to tests that skipped or stopped early. Devices go before the
    // interface that made them, and the pump clears what the destroyed window leaves queued before
    // the next test. script_end also runs after tests that began no script.
    void TearDown() override {
        if (keyboard) keyboard->Release();
        if (mouse) mouse->Release();
        if (di) di->Release();
        if (window) platform::window_destroy(window);
        platform::pump_messages();
        script_end();
    }
    IDirectInput8* di = nullptr;
    IDirectInputDevice8* keyboard = nullptr;
    IDirectInputDevice8* mouse = nullptr;
    void* window = nullptr;
};

TEST_F(DirectInputTest, RealKeyAndMouseEventsBecomeRecordsInOrder) {
    // This test sends events through a real window, so it needs a video system; the scripted ones
    // below do without.
    if (platform::display_count() <= 0) GTEST_SKIP() << "no video system";
    window = platform::window_create("input", 320, 200, nullptr, nullptr, false);
    ASSERT_NE(window, nullptr);
    // Pumped before the devices are opened, because a foreground device can be acquired only while
    // its window is active.
    platform::pump_messages();
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &di, nullptr), DI_OK);
    keyboard = open_device(di, GUID_SysKeyboard, c_dfDIKeyboard, window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    mouse = open_device(di, GUID_SysMouse, c_dfDIMouse, window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    ASSERT_TRUE(keyboard && mouse);

    // Six inputs give seven records: three for the keyboard and four for the mouse, since the one
    // motion is split into an X and a Y record.
    ASSERT_TRUE(send_input_key(30, true)); // A
    ASSERT_TRUE(send_input_mouse_move(3, -2));
    ASSERT_TRUE(send_input_mouse_button(1, true));
    ASSERT_TRUE(send_input_wheel(-1));
    ASSERT_TRUE(send_input_key(30, false));
    ASSERT_TRUE(send_input_key(211, true)); // delete, an extended key
    platform::pump_messages();

    std::vector<DIDEVICEOBJECTDATA> keys = read_all(keyboard);
    std::vector<DIDEVICEOBJECTDATA> moves = read_all(mouse);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].dwOfs, 30u);
    // Bit 7 marks a press; a release carries 0.
    EXPECT_EQ(keys[0].dwData, 0x80u);
    EXPECT_EQ(keys[1].dwOfs, 30u);
    EXPECT_EQ(keys[1].dwData, 0u);
    EXPECT_EQ(keys[2].dwOfs, 211u);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].dwOfs, DIMOFS_X);
    EXPECT_EQ(int32_t(moves[0].dwData), 3);
    EXPECT_EQ(moves[1].dwOfs, DIMOFS_Y);
    // dwData is unsigned, so a negative motion must be cast back: -2 is stored as 0xFFFFFFFE.
    EXPECT_EQ(int32_t(moves[1].dwData), -2);
    EXPECT_EQ(moves[2].dwOfs, DIMOFS_BUTTON1);
    EXPECT_EQ(moves[2].dwData, 0x80u);
    EXPECT_EQ(moves[3].dwOfs, DIMOFS_Z);
    // One wheel notch counts 120 units, negative when turned towards the user.
    EXPECT_EQ(int32_t(moves[3].dwData), -120);
    // One sequence for both devices: the key press came before the motion, its release after the wheel.
    EXPECT_LT(keys[0].dwSequence, moves[0].dwSequence);
    EXPECT_GT(keys[1].dwSequence, moves[3].dwSequence);
}

TEST_F(DirectInputTest, ForegroundDevicesAreLostWithTheActivation) {
    // The script takes the place of the window system, so the address of a plain int is enough as
    // a window handle.
    script_begin();
    int w = 0;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &di, nullptr), DI_OK);
    keyboard = open_device(di, GUID_SysKeyboard, c_dfDIKeyboard, &w, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    ASSERT_NE(keyboard, nullptr);
    // open_device has already acquired it; a second Acquire succeeds without effect and says so
    // with S_FALSE.
    EXPECT_EQ(keyboard->Acquire(), S_FALSE);
    script_foreground(false);
    uint32_t n = 4;
    DIDEVICEOBJECTDATA r[4];
    // Losing the foreground takes the device away: reading reports the loss, and acquiring again
    // is refused until the foreground returns.
    EXPECT_EQ(keyboard->GetDeviceData(object_data_size, r, &n, 0), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    script_key(30, true, 1); // not kept while unacquired
    script_foreground(true);
    // DI_OK and not S_FALSE shows that the device had really been lost. The empty read then shows
    // that the press made in between was dropped, not delayed.
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_TRUE(read_all(keyboard).empty());
}

TEST_F(DirectInputTest, BufferOverflowKeepsTheOldestRecords) {
    script_begin();
    int w = 0;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &di, nullptr), DI_OK);
    keyboard = open_device(di, GUID_SysKeyboard, c_dfDIKeyboard, &w, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    // Codes 2 to 21 at times 0 to 19, four more than the buffer holds. The first 16 stay, so the
    // last record kept is code 17 at time 15.
    for (int i = 0; i < 20; ++i) script_key(uint8_t(2 + i), true, uint32_t(i));
    std::vector<DIDEVICEOBJECTDATA> records(32);
    uint32_t n = 32;
    // The overflow code comes together with the records that were kept, so `n` and the array are
    // valid here.
    EXPECT_EQ(keyboard->GetDeviceData(object_data_size, records.data(), &n, 0), DI_BUFFEROVERFLOW);
    ASSERT_EQ(n, 16u);
    EXPECT_EQ(records[0].dwOfs, 2u);
    EXPECT_EQ(records[15].dwOfs, 17u);
    EXPECT_EQ(records[15].dwTimeStamp, 15u);
}

TEST_F(DirectInputTest, AControllerStateHasTheJoystickLayout) {
    script_begin();
    int w = 0;
    // Added before the enumeration so that the enumeration can find it.
    int pad = script_add_controller();
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &di, nullptr), DI_OK);
    std::vector<GUID> found;
    di->EnumDevices(
        DI8DEVCLASS_GAMECTRL,
        [](const DIDEVICEINSTANCE* d, void* list) {
            // The lambda captures nothing, so that it converts to a plain callback pointer; the
            // list reaches it through the context argument. Going on after each device lets the
            // size check below notice a second one.
            static_cast<std::vector<GUID>*>(list)->push_back(d->guidInstance);
            return DIENUM_CONTINUE;
        },
        &found, DIEDFL_ATTACHEDONLY);
    ASSERT_EQ(found.size(), 1u);
    IDirectInputDevice8* joystick = nullptr;
    ASSERT_EQ(di->CreateDevice(found[0], &joystick, nullptr), DI_OK);
    EXPECT_EQ(joystick->SetDataFormat(c_dfDIJoystick), DI_OK);
    EXPECT_EQ(joystick->SetCooperativeLevel(&w, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(joystick->Acquire(), DI_OK);
    // In the order X, Y, Z, Rz, with both ends of the range among them to show that nothing is
    // scaled or clipped.
    const int32_t axes[4] = {-32768, 1200, 32767, -5};
    // Hat at 9000 hundredths of a degree, which is to the right; buttons 0 and 9 are down.
    script_controller(pad, axes, 9000, (1u << 0) | (1u << 9));
    EXPECT_EQ(joystick->Poll(), DI_OK);
    uint8_t state[joystick_state_size];
    EXPECT_EQ(joystick->GetDeviceState(sizeof state, state), DI_OK);
    ByteReader r(state, sizeof state);
    EXPECT_EQ(int32_t(r.u32()), -32768); // X
    EXPECT_EQ(int32_t(r.u32()), 1200);   // Y
    EXPECT_EQ(int32_t(r.u32()), 32767);  // Z
    // The fourth axis lands at offset 20, past Rx at 12 and Ry at 16, which the reader skips.
    r.seek(20);
    EXPECT_EQ(int32_t(r.u32()), -5); // Rz
    r.seek(DIJOFS_POV0);
    EXPECT_EQ(r.u32(), 9000u);
    EXPECT_EQ(state[DIJOFS_BUTTON0], 0x80);
    EXPECT_EQ(state[DIJOFS_BUTTON0 + 1], 0);
    EXPECT_EQ(state[DIJOFS_BUTTON0 + 9], 0x80);
    DIPROPRANGE range;
    // The axis is named by its object id, not its offset; instance 5 is Rz, the sixth 4-byte field
    // (5 × 4 = 20).
    range.diph.dwObj = DIDFT_ABSAXIS | didft_make_instance(5);
    range.diph.dwHow = DIPH_BYID;
    EXPECT_EQ(joystick->GetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    EXPECT_EQ(range.lMin, -32768);
    EXPECT_EQ(range.lMax, 32767);
    // A local device that TearDown doesn't know, so it is released here, before the interface.
    joystick->Release();
}

// A `code` of 0 means that the key has no DirectInput code, as for the left GUI key.
struct ScancodeCase {
    int scancode;
    uint8_t code;
};

class Scancodes : public ::testing::TestWithParam<ScancodeCase> {};

TEST_P(Scancodes, MapToKeyCodes) { EXPECT_EQ(key_code_of_scancode(GetParam().scancode), GetParam().code); }

// SDL scancodes are USB usage numbers.
INSTANTIATE_TEST_SUITE_P(Table, Scancodes,
                         ::testing::Values(ScancodeCase{41, 1} /* escape */, ScancodeCase{4, 30} /* A */,
                                           ScancodeCase{30, 2} /* 1 */, ScancodeCase{57, 58} /* caps lock */,
                                           ScancodeCase{95, 71} /* keypad 7 */,
                                           ScancodeCase{88, 156} /* keypad enter */,
                                           ScancodeCase{228, 157} /* right control */, ScancodeCase{82, 200} /* up */,
                                           ScancodeCase{76, 211} /* delete */, ScancodeCase{227, 0} /* left GUI */));

} // namespace
