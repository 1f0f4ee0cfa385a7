/*
 * Presents the mouse, the keyboard and game controllers as DirectInput 8 devices on top of SDL.
 * SDL events arrive at on_sdl_event through the platform event hook, become offset and data
 * records, and go through feed to the devices of that kind; an acquired device keeps them in its
 * ring until GetDeviceData drains it. Controllers are read whole by Poll, and GetDeviceState hands
 * out that reading. The hub holds the shared state, and its script mode replaces SDL as the
 * source. A device needs a data format before Acquire, and a foreground device must be acquired
 * again after the focus was lost.
 */
#include "platform/dinput/dinput.h"

#include "platform/byte_stream.h"
#include "platform/clock.h"
#include "platform/dinput/dinput_script.h"
#include "platform/native_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dinput {

namespace {

// Also the length of the button table in read_sdl_controller; the buttons have to fit the 16 bits
// of ControllerReading::buttons.
constexpr uint32_t controller_buttons = 10;

// One controller as a source of joystick states: X, Y, Z, Rz, the hat and ten buttons.
struct ControllerReading {
    // In the order X, Y, Z, Rz, each in SDL's range of -32768 to 32767 when read from a real
    // controller.
    int32_t axes[4] = {};
    // Hundredths of a degree clockwise from up, or all ones while the hat is centred.
    uint32_t pov = 0xFFFFFFFFu;
    // Bit b is button b, 1 while pressed.
    uint16_t buttons = 0;
};

struct ScriptedController {
    ControllerReading reading;
};

class Device;

// Everything the layer shares: the live devices, the one sequence counter, the foreground state and
// the script.
struct Hub {
    // Not owned: a device adds itself in its constructor and takes itself out in its destructor.
    std::vector<Device*> devices;
    // Live DirectInput objects; the first installs the event hook and the last removes it.
    int interfaces = 0;
    // Shared by the mouse and the keyboard, so records drained from two devices can be put back in
    // the order they happened.
    uint32_t sequence = 0;
    // Taken as true until a focus event or the script says otherwise.
    bool foreground = true;
    bool scripting = false;
    bool script_caps = false, script_num = false, script_scroll = false;
    std::vector<ScriptedController> script_controllers;
    // True only while this layer holds an SDL_InitSubSystem call that it must balance with a quit.
    bool controllers_started = false;
};

Hub hub;

void feed(DataFormat kind, uint32_t offset, uint32_t data, uint32_t time);
void lose_foreground_devices();

// ---- The SDL side ----

uint32_t hat_value(SDL_GameController* c) {
    bool up = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
    bool down = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    bool left = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    bool right = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // Diagonals come before single directions: with up and right held, a first test for up alone
    // would give 0 instead of 4500. If opposite directions are held, the order of the single tests
    // decides, so left with right gives 9000.
    if (up && right) return 4500;
    if (right && down) return 13500;
    if (down && left) return 22500;
    if (left && up) return 31500;
    if (up) return 0;
    if (right) return 9000;
    if (down) return 18000;
    if (left) return 27000;
    return 0xFFFFFFFFu;
}

ControllerReading read_sdl_controller(SDL_GameController* c) {
    ControllerReading r;
    // Refreshes SDL's controller state now, so the reading does not depend on when events were
    // last pumped.
    SDL_GameControllerUpdate();
    r.axes[0] = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    r.axes[1] = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    // The right stick takes Z and Rz, the third and fourth axes.
    r.axes[2] = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    r.axes[3] = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY);
    r.pov = hat_value(c);
    // The position in this table is the button number the game sees: A is 0 and the right stick is
    // 9. Reordering it renumbers the buttons.
    static const SDL_GameControllerButton order[controller_buttons] = {SDL_CONTROLLER_BUTTON_A,
                                                                       SDL_CONTROLLER_BUTTON_B,
                                                                       SDL_CONTROLLER_BUTTON_X,
                                                                       SDL_CONTROLLER_BUTTON_Y,
                                                                       SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                                       SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                                       SDL_CONTROLLER_BUTTON_BACK,
                                                                       SDL_CONTROLLER_BUTTON_START,
                                                                       SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                                       SDL_CONTROLLER_BUTTON_RIGHTSTICK};
    for (uint32_t b = 0; b < controller_buttons; ++b)
        if (SDL_GameControllerGetButton(c, order[b])) r.buttons = uint16_t(r.buttons | 1u << b);
    return r;
}

void start_controllers() {
    // A failed start leaves the flag false, so the next enumeration tries again. Under a script
    // SDL's controllers are not touched.
    if (hub.controllers_started || hub.scripting) return;
    hub.controllers_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void stop_controllers() {
    if (!hub.controllers_started) return;
    // SDL counts the starts of a subsystem, so this quit must match one successful start.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    hub.controllers_started = false;
}

// The SDL joystick indices that are game controllers, in order.
std::vector<int> sdl_controllers() {
    std::vector<int> list;
    // Empty until EnumDevices has started the controllers, so creating a joystick without
    // enumerating first finds none.
    if (!hub.controllers_started) return list;
    int n = SDL_NumJoysticks();
    // Joysticks without a controller mapping are skipped, so a list position can differ from the
    // SDL index: if only joystick 1 is a controller, it is entry 0 with value 1.
    for (int i = 0; i < n; ++i)
        if (SDL_IsGameController(i)) list.push_back(i);
    return list;
}

void on_sdl_event(const void* event, void*) {
    // Real input must not mix with scripted input. Focus events are dropped too, which leaves the
    // foreground state to script_foreground.
    if (hub.scripting) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    uint32_t now = platform::clock_ms();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break; // the game makes its own repeats
        uint8_t code = key_code_of_scancode(e.key.keysym.scancode);
        // Code 0 means the key is not in the table, and such keys are dropped. Data 0x80 is a
        // press and 0 a release.
        if (code) feed(DataFormat::keyboard, code, e.type == SDL_KEYDOWN ? 0x80u : 0u, now);
        break;
    }
    case SDL_MOUSEMOTION:
        // Each axis that moved gets a record and a sequence number of its own. Negative steps
        // travel as two's complement: -3 becomes 0xFFFFFFFD.
        if (e.motion.xrel) feed(DataFormat::mouse, DIMOFS_X, uint32_t(e.motion.xrel), now);
        if (e.motion.yrel) feed(DataFormat::mouse, DIMOFS_Y, uint32_t(e.motion.yrel), now);
        break;
    case SDL_MOUSEWHEEL: {
        // SDL reverses the sign when the system's scrolling is flipped; this undoes it, so the
        // game sees the wheel's physical direction. Two notches then become 240.
        int32_t notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches) feed(DataFormat::mouse, DIMOFS_Z, uint32_t(notches * 120), now);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        uint32_t offset = e.button.button == SDL_BUTTON_LEFT     ? DIMOFS_BUTTON0
                          : e.button.button == SDL_BUTTON_RIGHT  ? DIMOFS_BUTTON1
                          : e.button.button == SDL_BUTTON_MIDDLE ? DIMOFS_BUTTON2
                                                                 : 0;
        // Offset 0 marks a button other than the three the device reports, so extra buttons make
        // no record.
        if (offset) feed(DataFormat::mouse, offset, e.type == SDL_MOUSEBUTTONDOWN ? 0x80u : 0u, now);
        break;
    }
    case SDL_WINDOWEVENT:
        // Gaining the focus only sets the flag; a device that was lost stays so until the game
        // calls Acquire again.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) hub.foreground = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            hub.foreground = false;
            lose_foreground_devices();
        }
        break;
    default: break;
    }
}

// ---- Devices ----

class DirectInput;

// One class serves all three kinds. The format and the buffer size are set while unacquired;
// Acquire starts the intake of records, and Unacquire, a loss of the foreground or an unplugged
// controller ends it. Mouse and keyboard deliver buffered records, the joystick a polled state.
class Device final : public IDirectInputDevice8 {
public:
    Device(DirectInput* owner, DataFormat kind, int controller);
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override;

    HRESULT SetDataFormat(DataFormat format) override {
        if (acquired) return E_FAIL;
        // The constructor is given a real kind each time, so DataFormat::none is refused here as
        // well.
        if (format != kind) return DIERR_INVALIDPARAM;
        data_format = format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(WindowHandle w, uint32_t flags) override {
        // Exactly one flag of each pair must be set: EXCLUSIVE with FOREGROUND passes, while
        // adding NONEXCLUSIVE or leaving out FOREGROUND fails.
        bool one_mode = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
        bool one_ground = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
        if (!one_mode || !one_ground || !w) return DIERR_INVALIDPARAM;
        window = w;
        cooperation = flags;
        return DI_OK;
    }

    HRESULT SetProperty(PropertyId property, const DIPROPHEADER* header) override {
        if (!header) return DIERR_INVALIDPARAM;
        switch (property) {
        case DIPROP_BUFFERSIZE: {
            if (acquired || header->dwHow != DIPH_DEVICE) return DIERR_INVALIDPARAM;
            const auto* p = reinterpret_cast<const DIPROPDWORD*>(header);
            // Replaces the whole ring, dropping records still in it. A request for 5000 gets 1024,
            // and GetProperty then reports 1024.
            ring.assign(std::min<uint32_t>(p->dwData, 1024), DIDEVICEOBJECTDATA{});
            head = used = 0;
            overflow = false;
            return DI_OK;
        }
        case DIPROP_AXISMODE: {
            if (acquired || header->dwHow != DIPH_DEVICE) return DIERR_INVALIDPARAM;
            const auto* p = reinterpret_cast<const DIPROPDWORD*>(header);
            if (p->dwData > DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
            axis_mode = p->dwData;
            return DI_OK;
        }
        case DIPROP_RANGE: return kind == DataFormat::joystick && axis_of(header) >= 0 ? DI_OK : DIERR_UNSUPPORTED;
        default: return DIERR_UNSUPPORTED;
        }
    }

    HRESULT GetProperty(PropertyId property, DIPROPHEADER* header) override {
        if (!header) return DIERR_INVALIDPARAM;
        switch (property) {
        case DIPROP_BUFFERSIZE: reinterpret_cast<DIPROPDWORD*>(header)->dwData = uint32_t(ring.size()); return DI_OK;
        case DIPROP_AXISMODE: reinterpret_cast<DIPROPDWORD*>(header)->dwData = axis_mode; return DI_OK;
        case DIPROP_GRANULARITY:
            // One wheel notch is 120 units.
            if (kind == DataFormat::mouse && header->dwHow == DIPH_BYOFFSET && header->dwObj == DIMOFS_Z) {
                reinterpret_cast<DIPROPDWORD*>(header)->dwData = 120;
                return DI_OK;
            }
            return DIERR_UNSUPPORTED;
        case DIPROP_RANGE: {
            if (kind != DataFormat::joystick || axis_of(header) < 0) return DIERR_UNSUPPORTED;
            auto* p = reinterpret_cast<DIPROPRANGE*>(header);
            // SDL's own axis range; GetDeviceState passes the values on unscaled.
            p->lMin = -32768;
            p->lMax = 32767;
            return DI_OK;
        }
        default: return DIERR_UNSUPPORTED;
        }
    }

    HRESULT Acquire() override;
    HRESULT Unacquire() override;

    HRESULT GetDeviceData(uint32_t record_size, DIDEVICEOBJECTDATA* records, uint32_t* count, uint32_t) override {
        if (!count || record_size != object_data_size) return DIERR_INVALIDPARAM;
        if (!acquired) {
            *count = 0;
            // Tells a device whose acquisition was taken away from one that was never acquired or
            // was given up by Unacquire.
            return lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        }
        // Takes the oldest records first and leaves the rest for the next call: with 10 waiting
        // and room for 4, 6 remain. Without a records array the loop still removes them, which
        // flushes the buffer.
        uint32_t n = std::min<uint32_t>(*count, used);
        for (uint32_t i = 0; i < n; ++i) {
            if (records) records[i] = ring[head];
            head = (head + 1) % ring.size();
            --used;
        }
        *count = n;
        // An overflow is reported once, together with the records that were kept, and then
        // forgotten.
        bool overflowed = overflow;
        overflow = false;
        return overflowed ? DI_BUFFEROVERFLOW : DI_OK;
    }

    HRESULT GetDeviceState(uint32_t size, void* data) override {
        if (!data) return DIERR_INVALIDPARAM;
        if (!acquired) return lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        // Only the joystick has a state to read. It is the one stored by the last Poll, centred
        // and unpressed if there was none.
        if (kind != DataFormat::joystick || size != joystick_state_size) return DIERR_INVALIDPARAM;
        ByteWriter w(data, size);
        // Eight 32-bit slots: X, Y, Z, two unused rotations, Rz and two unused sliders. Rz is in
        // slot 5, byte 20, the offset EnumObjects gives for it.
        int32_t values[8] = {reading.axes[0], reading.axes[1], reading.axes[2], 0, 0, reading.axes[3], 0, 0};
        for (int32_t v : values) w.i32(v);
        w.u32(reading.pov);
        // The layout has four hats; the three without hardware read as centred.
        for (int i = 0; i < 3; ++i) w.u32(0xFFFFFFFFu);
        // The bound on b is tested first, which keeps the shift below the width of the button
        // bits.
        for (uint32_t b = 0; b < 128; ++b) w.u8(b < controller_buttons && (reading.buttons >> b & 1) ? 0x80 : 0);
        // So far 32 bytes of axes, 16 of hats and 128 of buttons are written, 176 in all; zeros
        // fill the rest of the state.
        w.zeros(joystick_state_size - 176);
        return DI_OK;
    }

    HRESULT Poll() override {
        if (!acquired) return lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        if (kind != DataFormat::joystick) return DI_NOEFFECT;
        if (hub.scripting) {
            if (controller < 0 || controller >= int(hub.script_controllers.size())) return DIERR_INPUTLOST;
            reading = hub.script_controllers[size_t(controller)].reading;
            return DI_OK;
        }
        // An unplugged controller ends the acquisition, so later calls report the loss as well.
        // The pad is null for a device created under a script that has since ended.
        if (!pad || !SDL_GameControllerGetAttached(pad)) {
            acquired = false;
            lost = true;
            return DIERR_INPUTLOST;
        }
        reading = read_sdl_controller(pad);
        return DI_OK;
    }

    HRESULT GetCapabilities(DIDEVCAPS* caps) override {
        if (!caps) return DIERR_INVALIDPARAM;
        caps->dwFlags = 1; // attached
        switch (kind) {
        case DataFormat::mouse:
            caps->dwDevType = 0x12;
            caps->dwAxes = 3;
            caps->dwButtons = 3;
            caps->dwPOVs = 0;
            break;
        case DataFormat::keyboard:
            caps->dwDevType = 0x13;
            caps->dwAxes = 0;
            caps->dwButtons = 128;
            caps->dwPOVs = 0;
            break;
        default:
            caps->dwDevType = 0x15;
            // These counts have to agree with the objects EnumObjects lists and the slots
            // GetDeviceState fills.
            caps->dwAxes = 4;
            caps->dwButtons = controller_buttons;
            caps->dwPOVs = 1;
            break;
        }
        return DI_OK;
    }

    HRESULT EnumObjects(EnumObjectsCallback callback, void* context, uint32_t flags) override {
        if (!callback) return DIERR_INVALIDPARAM;
        // The matching objects are gathered first and reported afterwards. A keyboard adds none,
        // so its enumeration succeeds without a callback.
        std::vector<DIDEVICEOBJECTINSTANCE> objects;
        auto add = [&](GUID type, uint32_t offset, uint32_t kind_bits, uint32_t instance, const char* name) {
            // DIDFT_ALL has no bits set, so a plain mask test would reject everything; it needs a
            // comparison of its own.
            if (flags != DIDFT_ALL && !(flags & kind_bits)) return;
            DIDEVICEOBJECTINSTANCE o;
            o.guidType = type;
            o.dwOfs = offset;
            // The kind and instance form the id that a game passes back with DIPH_BYID, and
            // axis_of takes it apart again.
            o.dwType = kind_bits | didft_make_instance(instance);
            std::snprintf(o.tszName, sizeof o.tszName, "%s", name);
            objects.push_back(o);
        };
        if (kind == DataFormat::mouse) {
            add(GUID_XAxis, DIMOFS_X, DIDFT_RELAXIS, 0, "X");
            add(GUID_YAxis, DIMOFS_Y, DIDFT_RELAXIS, 1, "Y");
            add(GUID_ZAxis, DIMOFS_Z, DIDFT_RELAXIS, 2, "Wheel");
            for (uint32_t b = 0; b < 3; ++b) add(GUID_Button, DIMOFS_BUTTON0 + b, DIDFT_PSHBUTTON, b, "Button");
        } else if (kind == DataFormat::joystick) {
            add(GUID_XAxis, 0, DIDFT_ABSAXIS, 0, "X");
            add(GUID_YAxis, 4, DIDFT_ABSAXIS, 1, "Y");
            add(GUID_ZAxis, 8, DIDFT_ABSAXIS, 2, "Z");
            // Instance 5 and offset 20 both follow from Rz being the sixth slot of the state;
            // axis_of accepts the same number.
            add(GUID_RzAxis, 20, DIDFT_ABSAXIS, 5, "Rz");
            add(GUID_POV, DIJOFS_POV0, DIDFT_POV, 0, "Hat");
            for (uint32_t b = 0; b < controller_buttons; ++b)
                add(GUID_Button, DIJOFS_BUTTON0 + b, DIDFT_PSHBUTTON, b, "Button");
        }
        for (const DIDEVICEOBJECTINSTANCE& o : objects)
            if (callback(&o, context) == DIENUM_STOP) break;
        return DI_OK;
    }

    // A record from the source, kept while acquired and while the buffer has room.
    void push(uint32_t offset, uint32_t data, uint32_t time, uint32_t sequence) {
        if (!acquired || data_format == DataFormat::none) return;
        // A full ring keeps its old records and drops the new one. A ring of size 0 also ends
        // here, since 0 == 0, which keeps the modulo below from dividing by zero.
        if (used == ring.size()) {
            overflow = true;
            return;
        }
        DIDEVICEOBJECTDATA& r = ring[(head + used) % ring.size()];
        r = DIDEVICEOBJECTDATA{offset, data, time, sequence, 0};
        ++used;
    }

    void lose() {
        // Background devices keep their acquisition when the focus goes.
        if (!acquired || !(cooperation & DISCL_FOREGROUND)) return;
        drop_acquisition();
        lost = true;
    }

    DataFormat kind;

private:
    ~Device() override;

    // Shared by Unacquire, lose and the destructor. Waiting records are discarded, and an
    // exclusive mouse gives the pointer back; it does not touch lost, which lose sets afterwards.
    void drop_acquisition() {
        acquired = false;
        head = used = 0;
        overflow = false;
        if (kind == DataFormat::mouse && (cooperation & DISCL_EXCLUSIVE) && !hub.scripting &&
            SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetRelativeMouseMode(SDL_FALSE);
    }

    // The joystick axis a property addresses (by its type id), -1 for none.
    int axis_of(const DIPROPHEADER* header) const {
        if (header->dwHow != DIPH_BYID || (header->dwObj & DIDFT_AXIS) == 0) return -1;
        uint32_t instance = didft_get_instance(header->dwObj);
        // The instances EnumObjects gives to X, Y, Z and Rz.
        return instance == 0 || instance == 1 || instance == 2 || instance == 5 ? int(instance) : -1;
    }

    // A counted reference, taken in the constructor and released last in the destructor.
    DirectInput* owner;
    uint32_t references = 1;
    // An index into the script's controllers or SDL's joystick index, depending on the mode at
    // creation; -1 for mouse and keyboard.
    int controller;
    // Open for the device's whole life; null for other kinds, after a failed open, or when created
    // under a script.
    SDL_GameController* pad = nullptr;
    DataFormat data_format = DataFormat::none;
    WindowHandle window = nullptr;
    uint32_t cooperation = 0;
    uint32_t axis_mode = DIPROPAXISMODE_ABS;
    bool acquired = false;
    // Set when the acquisition was taken away rather than given up; the next successful Acquire
    // clears it.
    bool lost = false;
    std::vector<DIDEVICEOBJECTDATA> ring;
    // The oldest record is at head and the next free slot at (head + used) % size: with size 4,
    // head 3 and used 2, that is slot 1.
    size_t head = 0, used = 0;
    bool overflow = false;
    ControllerReading reading;
};

class DirectInput final : public IDirectInput8 {
public:
    DirectInput() {
        if (hub.interfaces++ == 0) platform::set_event_hook(on_sdl_event, nullptr);
    }
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override {
        // Kept in a local because the members are gone after the delete.
        uint32_t left = --references;
        if (left == 0) delete this;
        return left;
    }

    HRESULT CreateDevice(GUID guid, IDirectInputDevice8** out, void*) override {
        if (!out) return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (guid == GUID_SysMouse) *out = new Device(this, DataFormat::mouse, -1);
        else if (guid == GUID_SysKeyboard) *out = new Device(this, DataFormat::keyboard, -1);
        else if (guid >= GUID_Joystick_First) {
            // Device ids are plain numbers here: GUID_Joystick_First + 1 is the second controller.
            int n = int(guid - GUID_Joystick_First);
            if (hub.scripting) {
                if (n >= int(hub.script_controllers.size())) return DIERR_DEVICENOTREG;
                *out = new Device(this, DataFormat::joystick, n);
            } else {
                // The list is built anew, so the number means what it did at enumeration only if
                // no controller came or went in between.
                std::vector<int> list = sdl_controllers();
                if (n >= int(list.size())) return DIERR_DEVICENOTREG;
                *out = new Device(this, DataFormat::joystick, list[size_t(n)]);
            }
        }
        return *out ? DI_OK : DIERR_DEVICENOTREG;
    }

    HRESULT EnumDevices(uint32_t device_class, EnumDevicesCallback callback, void* context, uint32_t) override {
        if (!callback) return DIERR_INVALIDPARAM;
        // Only controllers are announced, even for DI8DEVCLASS_ALL; the mouse and the keyboard are
        // created by their fixed ids. Another class succeeds with an empty enumeration.
        if (device_class != DI8DEVCLASS_GAMECTRL && device_class != DI8DEVCLASS_ALL) return DI_OK;
        start_controllers();
        size_t n = hub.scripting ? hub.script_controllers.size() : sdl_controllers().size();
        for (size_t i = 0; i < n; ++i) {
            DIDEVICEINSTANCE d;
            d.guidInstance = GUID_Joystick_First + uint32_t(i);
            d.guidProduct = d.guidInstance;
            // The same type that GetCapabilities reports for a joystick; the two must change
            // together.
            d.dwDevType = 0x15;
            std::snprintf(d.tszInstanceName, sizeof d.tszInstanceName, "Controller %zu", i + 1);
            if (callback(&d, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

private:
    ~DirectInput() override {
        // Each device holds a reference to its owner, so this runs after the owner's devices have
        // closed their controllers.
        if (--hub.interfaces == 0) {
            platform::set_event_hook(nullptr, nullptr);
            stop_controllers();
        }
    }
    uint32_t references = 1;
};

Device::Device(DirectInput* o, DataFormat k, int c) : kind(k), owner(o), controller(c) {
    owner->AddRef();
    hub.devices.push_back(this);
    // A failed open still gives a device, whose Acquire then returns DIERR_INPUTLOST.
    if (kind == DataFormat::joystick && !hub.scripting) pad = SDL_GameControllerOpen(c);
}

Device::~Device() {
    if (acquired) drop_acquisition();
    if (pad) SDL_GameControllerClose(pad);
    hub.devices.erase(std::remove(hub.devices.begin(), hub.devices.end(), this), hub.devices.end());
    // Must stay last: it can delete the owner and with it shut down SDL's controllers, so the pad
    // has to be closed before.
    owner->Release();
}

uint32_t Device::Release() {
    uint32_t left = --references;
    if (left == 0) delete this;
    return left;
}

HRESULT Device::Acquire() {
    if (data_format == DataFormat::none) return DIERR_INVALIDPARAM;
    if (acquired) return S_FALSE;
    // A foreground device cannot be acquired while another window has the focus; the game has to
    // try again later.
    if ((cooperation & DISCL_FOREGROUND) && !hub.foreground) return DIERR_OTHERAPPHASPRIO;
    if (kind == DataFormat::joystick && !hub.scripting && !pad) return DIERR_INPUTLOST;
    acquired = true;
    lost = false;
    // Each acquisition starts with an empty buffer, so no input from before it is delivered.
    head = used = 0;
    overflow = false;
    // The exclusive mouse reads relative motion and keeps the pointer inside the window.
    if (kind == DataFormat::mouse && (cooperation & DISCL_EXCLUSIVE) && !hub.scripting && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetRelativeMouseMode(SDL_TRUE);
    return DI_OK;
}

HRESULT Device::Unacquire() {
    if (!acquired) return DI_NOEFFECT;
    drop_acquisition();
    return DI_OK;
}

void feed(DataFormat kind, uint32_t offset, uint32_t data, uint32_t time) {
    // One number per event, shared by all devices of that kind. It advances even when no device
    // takes the record, so gaps between numbers are normal.
    uint32_t sequence = ++hub.sequence;
    for (Device* d : hub.devices)
        if (d->kind == kind) d->push(offset, data, time, sequence);
}

void lose_foreground_devices() {
    for (Device* d : hub.devices) d->lose();
}

// DirectInput key codes by SDL scancode.
struct KeyPair {
    SDL_Scancode scancode;
    uint8_t code;
};

// Read in both directions, by key_code_of_scancode and send_input_key, so scancodes and codes must
// each stay unique, and no code may be 0. Many keys of the extended block are their base key plus
// 128: keypad Enter is 28 + 128 = 156 and right Ctrl is 29 + 128 = 157.
constexpr KeyPair key_pairs[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_F13, 100},
    {SDL_SCANCODE_F14, 101},
    {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_KP_EQUALS, 141},
    {SDL_SCANCODE_KP_AT, 145},
    {SDL_SCANCODE_KP_COLON, 146},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_COMMA, 179},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
};

} // namespace

HRESULT DirectInput8Create(void*, uint32_t version, IDirectInput8** out, void*) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    // The output is cleared before this test, so a refused version leaves the caller with null.
    if (version != DIRECTINPUT_VERSION) return DIERR_INVALIDPARAM;
    *out = new DirectInput;
    return DI_OK;
}

// Reports just the toggle state of the three lock keys, in the low bit. Other keys, and calls
// before SDL's video runs, give 0.
int16_t GetKeyState(int virtual_key) {
    bool on = false;
    if (hub.scripting) {
        on = virtual_key == VK_CAPITAL   ? hub.script_caps
             : virtual_key == VK_NUMLOCK ? hub.script_num
             : virtual_key == VK_SCROLL  ? hub.script_scroll
                                         : false;
    } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Keymod mods = SDL_GetModState();
        on = virtual_key == VK_CAPITAL   ? (mods & KMOD_CAPS) != 0
             : virtual_key == VK_NUMLOCK ? (mods & KMOD_NUM) != 0
             : virtual_key == VK_SCROLL  ? (mods & KMOD_SCROLL) != 0
                                         : false;
    }
    return on ? 1 : 0;
}

uint8_t key_code_of_scancode(int scancode) {
    for (const KeyPair& p : key_pairs)
        if (int(p.scancode) == scancode) return p.code;
    // No table entry has code 0, so it can stand for an unmapped key.
    return 0;
}

// ---- System events ----

namespace {

uint32_t focus_window_id() {
    SDL_Window* w = SDL_GetKeyboardFocus();
    // A window under the pointer serves when none has the keyboard; without either the event
    // carries window 0.
    if (!w) w = SDL_GetMouseFocus();
    return w ? SDL_GetWindowID(w) : 0;
}

bool post(SDL_Event& e) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    e.common.timestamp = SDL_GetTicks();
    // SDL returns 1 for a queued event, 0 for one its filter dropped and a negative number for an
    // error, so a filtered event also counts as not sent.
    return SDL_PushEvent(&e) == 1;
}

} // namespace

bool send_input_key(uint8_t key_code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = focus_window_id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    for (const KeyPair& p : key_pairs)
        if (p.code == key_code) e.key.keysym.scancode = p.scancode;
    // The event starts zeroed, and 0 is SDL_SCANCODE_UNKNOWN, so a code missing from the table is
    // still unknown here.
    if (e.key.keysym.scancode == SDL_SCANCODE_UNKNOWN) return false;
    // The symbol follows the current keyboard layout, while on_sdl_event goes by the scancode.
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    return post(e);
}

bool send_input_mouse_move(int32_t dx, int32_t dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = focus_window_id();
    // Only the relative step is filled in, which is what on_sdl_event reads; the absolute position
    // stays 0.
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return post(e);
}

bool send_input_mouse_button(int button, bool down) {
    // Numbered as the mouse device's buttons are: 0 left, 1 right, 2 middle.
    static const uint8_t sdl_buttons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    if (button < 0 || button > 2) return false;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = focus_window_id();
    e.button.button = sdl_buttons[button];
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    return post(e);
}

bool send_input_wheel(int32_t notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = focus_window_id();
    // In whole notches; on_sdl_event multiplies by 120.
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return post(e);
}

// ---- Script ----

void script_begin() {
    // Devices that already exist stay as they are; a joystick among them now polls the script's
    // controller with its index.
    hub.scripting = true;
    hub.foreground = true;
}

void script_end() {
    hub.scripting = false;
    hub.script_caps = hub.script_num = hub.script_scroll = false;
    // Joysticks created under the script have no SDL controller behind them, so their next Poll
    // while acquired reports the input as lost.
    hub.script_controllers.clear();
    hub.foreground = true;
}

bool scripting() { return hub.scripting; }

// Takes the same path as SDL's events from feed on, so acquisition, buffer size and overflow apply
// to scripted input too.
void script_mouse(uint32_t offset, uint32_t data, uint32_t time) { feed(DataFormat::mouse, offset, data, time); }

void script_key(uint8_t code, bool down, uint32_t time) { feed(DataFormat::keyboard, code, down ? 0x80u : 0u, time); }

void script_locks(bool caps, bool num, bool scroll) {
    hub.script_caps = caps;
    hub.script_num = num;
    hub.script_scroll = scroll;
}

void script_foreground(bool foreground) {
    hub.foreground = foreground;
    // Does what on_sdl_event does for a focus change, since real ones are ignored under a script.
    if (!foreground) lose_foreground_devices();
}

int script_add_controller() {
    hub.script_controllers.push_back({});
    // This index is the one script_controller takes and the one added to GUID_Joystick_First to
    // create the device.
    return int(hub.script_controllers.size()) - 1;
}

void script_controller(int controller, const int32_t axes[4], uint32_t pov, uint16_t buttons) {
    if (controller < 0 || controller >= int(hub.script_controllers.size())) return;
    // Devices see the new reading at their next Poll, not at once.
    ControllerReading& r = hub.script_controllers[size_t(controller)].reading;
    for (int i = 0; i < 4; ++i) r.axes[i] = axes[i];
    r.pov = pov;
    r.buttons = buttons;
}

} // namespace dinput
