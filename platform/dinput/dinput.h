#pragma once
// A DirectInput 8 shaped input layer: the system mouse, the system keyboard and game controllers as
// devices that deliver buffered 20-byte records (offset, data, millisecond stamp, sequence number) and a
// 272-byte joystick state. Built on SDL: key and mouse events reach the devices through the window's
// message pump; game controllers are read when polled. Tests feed the same devices from a script
// (dinput_script.h). No SDL type appears here.
//
/// Interfaces are reference counted: Release at zero destroys the object. A device keeps a reference to
/// the interface that created it.
#include <cstdint>

namespace dinput {

using HRESULT = int32_t;
using WindowHandle = void*;

constexpr HRESULT DI_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT DI_BUFFEROVERFLOW = 1;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DIERR_NOTACQUIRED = int32_t(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = int32_t(0x8007001Eu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = int32_t(0x80070005u);
constexpr HRESULT DIERR_INVALIDPARAM = int32_t(0x80070057u);
constexpr HRESULT DIERR_DEVICENOTREG = int32_t(0x80040154u);
constexpr HRESULT DIERR_NOTINITIALIZED = int32_t(0x80070015u);
constexpr HRESULT DIERR_UNSUPPORTED = int32_t(0x80004001u);
constexpr HRESULT E_FAIL = int32_t(0x80004005u);

inline bool succeeded(HRESULT hr) { return hr >= 0; }

constexpr uint32_t DIRECTINPUT_VERSION = 0x0800;

// Devices and object types (DirectInput names them by GUID; here they are small numbers).
using GUID = uint32_t;
constexpr GUID GUID_SysMouse = 1;
constexpr GUID GUID_SysKeyboard = 2;
constexpr GUID GUID_Joystick_First = 0x100; // + the controller's number in the enumeration
constexpr GUID GUID_XAxis = 0x11;
constexpr GUID GUID_YAxis = 0x12;
constexpr GUID GUID_ZAxis = 0x13;
constexpr GUID GUID_RxAxis = 0x14;
constexpr GUID GUID_RyAxis = 0x15;
constexpr GUID GUID_RzAxis = 0x16;
constexpr GUID GUID_Slider = 0x17;
constexpr GUID GUID_Button = 0x18;
constexpr GUID GUID_POV = 0x19;
constexpr GUID GUID_Unknown = 0x1F;

// Data formats.
enum class DataFormat { none, mouse, keyboard, joystick };
constexpr DataFormat c_dfDIMouse = DataFormat::mouse;
constexpr DataFormat c_dfDIKeyboard = DataFormat::keyboard;
constexpr DataFormat c_dfDIJoystick = DataFormat::joystick;

// Offsets in the mouse data: x, y, wheel (i32 each), then four button bytes.
constexpr uint32_t DIMOFS_X = 0;
constexpr uint32_t DIMOFS_Y = 4;
constexpr uint32_t DIMOFS_Z = 8;
constexpr uint32_t DIMOFS_BUTTON0 = 12;
constexpr uint32_t DIMOFS_BUTTON1 = 13;
constexpr uint32_t DIMOFS_BUTTON2 = 14;
constexpr uint32_t DIMOFS_BUTTON3 = 15;

// The joystick state: X, Y, Z, Rx, Ry, Rz and two sliders (i32 at 4 × instance), four hats (u32 at
// 32 + 4 × instance, hundredths of a degree, 0xFFFFFFFF centred), 128 button bytes (at 48 + instance),
// then velocities, accelerations and forces, which this layer leaves 0.
constexpr uint32_t joystick_state_size = 272;
constexpr uint32_t DIJOFS_POV0 = 32;
constexpr uint32_t DIJOFS_BUTTON0 = 48;

// Cooperative levels.
constexpr uint32_t DISCL_EXCLUSIVE = 0x1;
constexpr uint32_t DISCL_NONEXCLUSIVE = 0x2;
constexpr uint32_t DISCL_FOREGROUND = 0x4;
constexpr uint32_t DISCL_BACKGROUND = 0x8;

// Device classes and enumeration flags.
constexpr uint32_t DI8DEVCLASS_ALL = 0;
constexpr uint32_t DI8DEVCLASS_GAMECTRL = 4;
constexpr uint32_t DIEDFL_ATTACHEDONLY = 0x1;
constexpr int DIENUM_STOP = 0;
constexpr int DIENUM_CONTINUE = 1;

// Object types (dwType): the kind in the low byte, the instance number in bits 8 to 23.
constexpr uint32_t DIDFT_ALL = 0;
constexpr uint32_t DIDFT_RELAXIS = 0x1;
constexpr uint32_t DIDFT_ABSAXIS = 0x2;
constexpr uint32_t DIDFT_AXIS = 0x3;
constexpr uint32_t DIDFT_PSHBUTTON = 0x4;
constexpr uint32_t DIDFT_TGLBUTTON = 0x8;
constexpr uint32_t DIDFT_BUTTON = 0xC;
constexpr uint32_t DIDFT_POV = 0x10;
constexpr uint32_t didft_make_instance(uint32_t n) { return (n & 0xFFFF) << 8; }
constexpr uint32_t didft_get_instance(uint32_t type) { return (type >> 8) & 0xFFFF; }

// Properties and how they address their object.
using PropertyId = uint32_t;
constexpr PropertyId DIPROP_BUFFERSIZE = 1;
constexpr PropertyId DIPROP_AXISMODE = 2;
constexpr PropertyId DIPROP_GRANULARITY = 3;
constexpr PropertyId DIPROP_RANGE = 4;
constexpr uint32_t DIPH_DEVICE = 0;
constexpr uint32_t DIPH_BYOFFSET = 1;
constexpr uint32_t DIPH_BYID = 2;
constexpr uint32_t DIPROPAXISMODE_ABS = 0;
constexpr uint32_t DIPROPAXISMODE_REL = 1;

struct DIPROPHEADER {
    uint32_t dwSize = 0;
    uint32_t dwHeaderSize = 16;
    uint32_t dwObj = 0;
    uint32_t dwHow = DIPH_DEVICE;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    uint32_t dwData = 0;
};
struct DIPROPRANGE {
    DIPROPHEADER diph;
    int32_t lMin = 0;
    int32_t lMax = 0;
};

// One buffered record: 20 bytes as the device delivers them.
struct DIDEVICEOBJECTDATA {
    uint32_t dwOfs = 0;
    uint32_t dwData = 0;
    uint32_t dwTimeStamp = 0; // ms, the platform clock
    uint32_t dwSequence = 0;  // one counter for every device: records compare across devices
    uint32_t uAppData = 0;
};
constexpr uint32_t object_data_size = 20;

struct DIDEVCAPS {
    uint32_t dwSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwDevType = 0;
    uint32_t dwAxes = 0;
    uint32_t dwButtons = 0;
    uint32_t dwPOVs = 0;
};

struct DIDEVICEINSTANCE {
    GUID guidInstance = 0;
    GUID guidProduct = 0;
    uint32_t dwDevType = 0;
    char tszInstanceName[260] = {};
};

struct DIDEVICEOBJECTINSTANCE {
    GUID guidType = GUID_Unknown;
    uint32_t dwOfs = 0;
    uint32_t dwType = 0;
    char tszName[260] = {};
};

using EnumDevicesCallback = int (*)(const DIDEVICEINSTANCE* device, void* context);
using EnumObjectsCallback = int (*)(const DIDEVICEOBJECTINSTANCE* object, void* context);

class IDirectInputDevice8 {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual HRESULT SetDataFormat(DataFormat format) = 0;
    virtual HRESULT SetCooperativeLevel(WindowHandle window, uint32_t flags) = 0;
    virtual HRESULT SetProperty(PropertyId property, const DIPROPHEADER* header) = 0;
    virtual HRESULT GetProperty(PropertyId property, DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Up to *count records (record_size must be 20); *count becomes the number delivered.
    virtual HRESULT GetDeviceData(uint32_t record_size, DIDEVICEOBJECTDATA* records, uint32_t* count,
                                  uint32_t flags) = 0;
    virtual HRESULT GetDeviceState(uint32_t size, void* data) = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT EnumObjects(EnumObjectsCallback callback, void* context, uint32_t flags) = 0;

protected:
    virtual ~IDirectInputDevice8() = default;
};

class IDirectInput8 {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual HRESULT CreateDevice(GUID guid, IDirectInputDevice8** device, void* outer) = 0;
    virtual HRESULT EnumDevices(uint32_t device_class, EnumDevicesCallback callback, void* context, uint32_t flags) = 0;

protected:
    virtual ~IDirectInput8() = default;
};

HRESULT DirectInput8Create(void* instance, uint32_t version, IDirectInput8** out, void* outer);

// GetKeyState's toggle bit for the three lock keys (virtual keys 0x14 caps, 0x90 num, 0x91 scroll).
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
// Bit 0 set when the lock is on.
int16_t GetKeyState(int virtual_key);

// The DirectInput key code (1..211) of an SDL scancode; 0 for a key without one.
uint8_t key_code_of_scancode(int scancode);

} // namespace dinput
