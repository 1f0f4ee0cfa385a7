/*
 * Runs the road traffic outside the park as a timetable over fixed nodes. init() lays two opposite
 * streams per road piece and gives each a pool of inactive cars. spawn() puts an idle car on node
 * 0 when the stream's timer allows, and process() moves it from node to node by the minutes since
 * it reached the last one, returning it to the pool at the end. Both steps read the game's minute
 * of the day and share each car's active flag, node and time. A vehicle waiting at the bus stop
 * marks its stream as blocked, which is what bus_waiting() reports.
 */
#include "world/rides/car_system.h"

#include "data/game_play_res.h"
#include "data/game_side.h"
#include "data/media/model_res.h"
#include "engine/direction.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "world/nature/decor.h"
#include "world/nature/environment_system.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

#include <cmath>
#include <cstdio>
#include <cstring>

BusSettings bus_settings;

namespace {
constexpr float pi = 3.14159265f;
constexpr int last_node = CarSystem::node_count - 1;
constexpr int bus_stop_node = 3;
constexpr float odd_octant_delay = 20.0f;
constexpr uint32_t skip_chance = 41;
constexpr float cell_size = 32.0f; // world units per map cell
} // namespace

void bus_settings_init() {
    const char* g = "BUS";
    bus_settings.l_count = game_play_res.get_int(g, "L_COUNT");
    bus_settings.l_width = game_play_res.get_float(g, "L_WIDTH");
    bus_settings.node0_x = game_play_res.get_float(g, "NODE0_X");
    bus_settings.travel[0] = game_play_res.get_float(g, "TRAVELT1");
    bus_settings.travel[1] = game_play_res.get_float(g, "TRAVELT2");
    bus_settings.travel[2] = game_play_res.get_float(g, "TRAVELT3");
    bus_settings.travel[3] = game_play_res.get_float(g, "TRAVELT4");
    bus_settings.busgenin = game_play_res.get_float(g, "BUSGENIN");
    bus_settings.stopwait = game_play_res.get_float(g, "STOPWAIT");
}

// Car

Car::~Car() {
    release_model(false);
    release_effects();
}

Zoo* Car::zoo() { return zoo_list.zoo(owner); }

// A bus returns before either draw and so takes no numbers from the game's generator.
void Car::pick_model() {
    if (is_bus) {
        pick_look(0, 0);
        return;
    }
    int body = static_cast<int>(misc.random(5)) + 1;
    int paint = static_cast<int>(misc.random(5));
    pick_look(body, paint);
}

void Car::pick_look(int body, int paint) {
    if (is_bus) {
        model = static_cast<int16_t>(model_res.find_model("Bus", 0));
        return;
    }
    char name[32];
    // Body 2 with paint 3 gives "Car-002d".
    std::snprintf(name, sizeof name, "Car-00%d%c", body, 'a' + paint);
    model = static_cast<int16_t>(model_res.find_model(name, 0));
}

ModelInfo* Car::model_record() const { return model_res.get(model); }

void Car::place(float x, float y, float new_angle) {
    position[0] = x;
    position[1] = y;
    angle = new_angle;
    show();
}

void Car::show() {
    if (!active) return;
    if (!actor) {
        // The actor is made on first need. While that fails the car keeps driving unseen, and the
        // next place() tries again.
        if (!model_record() || !park_drawing_side().create_actor_for(*this) || !actor) return;
        // Taken once from the new actor; place() sets only x and y, so this height stays for as
        // long as the actor does.
        position[2] = actor->get_position().z;
    }
    actor->set_position(position[0], position[1], position[2]);
    actor->set_rotation(angle, actor->pitch, actor->roll);
}

int Car::write(File& file) {
    if (!WorldObject::write(file)) return 0;
    ByteWriter w;
    w.u16(owner);
    for (float v : position) w.f32(v);
    w.f32(angle);
    w.u16(node);
    w.f32(time);
    w.u8(stopped);
    w.u8(active);
    w.u8(is_bus);
    return file.write(w.buffer().data(), static_cast<uint32_t>(w.position()));
}

int Car::read(File& file) {
    if (!WorldObject::read(file)) return 0;
    uint8_t block[block_size];
    if (!file.read(block, sizeof block)) return 0;
    ByteReader r(block, sizeof block);
    owner = r.u16();
    for (float& v : position) v = r.f32();
    angle = r.f32();
    node = r.u16();
    time = r.f32();
    stopped = r.u8();
    active = r.u8();
    is_bus = r.u8();
    // The node later indexes the stream's seven nodes, so anything above 6 is refused.
    if (!r.ok() || node > last_node) return 0;
    if (active) {
        // The look is not saved: a car read back takes one from its own state, leaving the game's generator
        // as the save found it.
        uint32_t key = 0;
        std::memcpy(&key, &time, sizeof key);
        // Folds the high bits into the low ones, since a whole minute leaves the low bits of the
        // float zero. A time of 600 gives the key 1142169776, hence body 2 and paint 0:
        // "Car-002a".
        key ^= key >> 13;
        pick_look(static_cast<int>(key % 5) + 1, static_cast<int>((key / 5) % 5));
        show();
    }
    return 1;
}

// CarSystem

bool CarSystem::near_route(int x, int y) const {
    for (int s = 0; s < stream_count && s < max_streams; ++s) {
        // floor() keeps cells left of the origin right, where a plain cast would round toward
        // zero. An entry_x of 100 is column 3, so direction 0 accepts every x up to 5.
        const int column = static_cast<int>(std::floor(entry_x[s] / cell_size));
        const int row = static_cast<int>(std::floor(entry_y[s] / cell_size));
        switch (stream_dir[s]) {
        case 0:
            if (x <= column + 2) return true;
            break;
        case 2:
            if (y <= row + 2) return true;
            break;
        case 4:
            if (x >= column - 2) return true;
            break;
        case 6:
            if (y >= row - 2) return true;
            break;
        default: break;
        }
    }
    return false;
}

Car* CarSystem::car(int stream, int k) const {
    if (stream < 0 || stream >= max_streams || k < 0 || k >= static_cast<int>(cars[stream].size())) return nullptr;
    return cars[stream][static_cast<size_t>(k)].get();
}

bool CarSystem::stop_heading(float& radians) const {
    if (!has_bus || bus_stream >= max_streams) return false;
    radians = streams[bus_stream][bus_stop_node].angle;
    return true;
}

void CarSystem::init(uint16_t zoo_id, const Decor& road, bool with_bus) {
    // Both directions are laid or neither, so there must be room for two streams.
    if (stream_count + 2 > max_streams) return;
    Direction dir;
    dir.set_radian(road.heading);
    int d = dir.get_octant();
    if (d % 2) return; // its nodes would all sit at the origin
    zoo = zoo_id;
    float ex = road.position[0], ey = road.position[1], a = road.heading;
    // Sideways distance from the road's centre to the driving line: a quarter of the strips,
    // rounded down, plus half a strip. With 4 strips of width 10 it is (1 + 0.5) * 10 = 15.
    float o = (static_cast<float>(static_cast<int32_t>(static_cast<float>(bus_settings.l_count) * 0.25f)) + 0.5f) *
              bus_settings.l_width;
    float n = bus_settings.node0_x;
    for (int half = 0; half < 2; ++half) {
        int s = stream_count;
        // The second stream runs the opposite way: octant 2 is paired with 6, and 6 with (6 + 4) %
        // 8 = 2.
        int oct = half ? (d + 4) % 8 : d;
        // All nodes of a stream get this one angle, so the angle that process() interpolates stays
        // constant along a stream laid here.
        float node_angle = half ? a + 2.0f * pi : with_bus ? a + pi / 2.0f : a + pi;
        for (int k = 0; k < node_count; ++k) {
            CarNode& node = streams[s][k];
            // Node 3, the bus stop, lies level with the road piece and the others spread evenly to
            // both sides: a spacing of 100 gives -300 to 300.
            float along = static_cast<float>(k - 3) * n;
            switch (oct) {
            case 0:
                node.x = ex + o;
                node.y = ey + along;
                break;
            case 2:
                node.x = ex - along;
                node.y = ey + o;
                break;
            case 4:
                node.x = ex - o;
                node.y = ey - along;
                break;
            default:
                node.x = ex + along;
                node.y = ey - o;
                break;
            }
            node.angle = node_angle;
            node.stop = with_bus && half == 0 && k == bus_stop_node;
            // Nodes 2 to 5 take the four travel times in turn and node 6 repeats the last. Node 1
            // has 0, so a car leaves node 0 at its first driving step.
            node.travel = k < 2 ? 0.0f : bus_settings.travel[k - 2 < 4 ? k - 2 : 3];
        }
        entry_x[s] = ex;
        entry_y[s] = ey;
        stream_dir[s] = static_cast<uint8_t>(oct);
        // Zero stands for a stream that has not spawned yet, which lets spawn() skip the wait.
        stream_timer[s] = 0;
        blocked[s] = 0;
        cars[s].clear();
        for (int k = 0; k < cars_per_stream; ++k) {
            auto c = std::make_unique<Car>();
            c->owner = zoo_id;
            cars[s].push_back(std::move(c));
        }
        car_count[s] = cars_per_stream;
        ++stream_count;
    }
    if (!with_bus) return;
    // The first of the two streams just laid, the one whose node 3 was marked as a stop above.
    int s = stream_count - 2;
    bus_stream = static_cast<uint16_t>(s);
    has_bus = true;
    float now = game_side().minute_of_day();
    Car& bus = *cars[s][0];
    bus.is_bus = 1;
    bus.pick_model();
    bus.active = 1;
    // The first bus starts out already at the stop, with its wait beginning now, instead of
    // driving up from node 0.
    bus.node = bus_stop_node;
    bus.time = now;
    bus.place(streams[s][bus_stop_node].x, streams[s][bus_stop_node].y, streams[s][bus_stop_node].angle);
    // Dates the last spawn back by three travel times, so that part of the wait for the stream's
    // next vehicle is already over.
    stream_timer[s] = now - bus_settings.travel[0] - bus_settings.travel[1] - bus_settings.travel[2];
}

void CarSystem::spawn() {
    float now = game_side().minute_of_day();
    for (int s = 0; s < stream_count; ++s) {
        if (cars[s].empty()) continue;
        if (stream_timer[s] != 0.0f) {
            // Streams with direction 2 or 6 wait 20 minutes longer: with a BUSGENIN of 30 they
            // spawn every 50 minutes, the others every 30.
            float wait = bus_settings.busgenin + (stream_dir[s] == 2 || stream_dir[s] == 6 ? odd_octant_delay : 0.0f);
            if (minutes_since(now, stream_timer[s]) < wait) continue;
        }
        Car* c = nullptr;
        for (auto& each : cars[s])
            if (!each->active) {
                c = each.get();
                break;
            }
        // With the whole pool on the road the timer is left alone, so the stream tries again at
        // the next step instead of waiting a full interval.
        if (!c) continue;
        // For anything not yet a bus, a draw below 41 skips this spawn. A bus passes without a
        // draw.
        if (c->is_bus || misc.random(100) >= skip_chance) {
            c->stopped = 0;
            // A car of the bus stream becomes a bus at its first spawn and keeps the flag, so its
            // later spawns no longer depend on the draw.
            if (has_bus && s == bus_stream) c->is_bus = 1;
            c->pick_model();
            // Must come before place(), because show() ignores an inactive car; the model must be
            // picked by then too, as the actor is made from it.
            c->active = 1;
            c->node = 0;
            c->time = now;
            c->place(streams[s][0].x, streams[s][0].y, streams[s][0].angle);
        }
        // Restarted even when the draw skipped the car, so a skip costs a whole interval.
        stream_timer[s] = now;
    }
}

// Each car passes at most one node per step, and its time restarts at now, so minutes beyond a
// node's travel time are not carried over to the next leg.
void CarSystem::process() {
    float now = game_side().minute_of_day();
    for (int s = 0; s < stream_count; ++s) {
        // Worked out afresh at each step, so the mark goes as soon as no vehicle is waiting.
        blocked[s] = 0;
        for (auto& each : cars[s]) {
            Car& c = *each;
            if (!c.active || c.node >= last_node) continue;
            const CarNode& at = streams[s][c.node];
            float since = minutes_since(now, c.time);
            if (at.stop && !c.stopped) {
                if (since < bus_settings.stopwait) {
                    blocked[s] = 1;
                } else {
                    c.stopped = 1;
                    // The drive to the next node is timed from the end of the wait; otherwise the
                    // wait would count as driving and the car would jump ahead.
                    c.time = now;
                }
                continue;
            }
            const CarNode& next = streams[s][c.node + 1];
            // A travel time of 0 fails this test, which also keeps the division below from
            // dividing by zero. With a travel time of 2 and 0.5 minutes gone, f is 0.25.
            if (since < next.travel) {
                float f = since / next.travel;
                c.place(at.x + (next.x - at.x) * f, at.y + (next.y - at.y) * f, at.angle + (next.angle - at.angle) * f);
                continue;
            }
            ++c.node;
            c.time = now;
            if (c.node == last_node) {
                // Back in the pool: spawn() may reuse the car with a newly picked model.
                c.active = 0;
                c.release_model(false);
            }
        }
    }
}

// The cars stay in their streams as idle ones, and nodes and timers are untouched, so spawning
// goes on as timed.
void CarSystem::release_models() {
    for (auto& stream : cars)
        for (auto& c : stream) {
            c->release_model(false);
            c->active = 0;
        }
}

void CarSystem::release() {
    for (int s = 0; s < max_streams; ++s) {
        cars[s].clear();
        car_count[s] = 0;
    }
    stream_count = 0;
    // bus_stream keeps its old value, so this flag is what stops stop_heading() and bus_waiting()
    // from using it.
    has_bus = false;
}

// All 8 streams are written, used or not, which keeps the image at a fixed size: 2 bytes of zoo,
// 56 nodes of 17 (952), 64 of entry points, 8 + 32 + 8 of directions, timers and marks, 32 of
// presence flags, then 2 + 16 + 2, in all 1118. read() must take the fields in the same order.
int CarSystem::write(File& file) const {
    ByteWriter w;
    w.u16(zoo);
    for (const auto& stream : streams)
        for (const CarNode& n : stream) {
            w.f32(n.x);
            w.f32(n.y);
            w.f32(n.angle);
            w.u8(n.stop);
            w.f32(n.travel);
        }
    for (float v : entry_x) w.f32(v);
    for (float v : entry_y) w.f32(v);
    for (uint8_t v : stream_dir) w.u8(v);
    for (float v : stream_timer) w.f32(v);
    for (uint8_t v : blocked) w.u8(v);
    for (const auto& stream : cars) w.u32(stream.empty() ? 0u : 1u);
    w.i16(stream_count);
    for (int16_t v : car_count) w.i16(v);
    w.u16(bus_stream);
    if (!file.write(w.buffer().data(), static_cast<uint32_t>(w.position()))) return 0;
    for (const auto& stream : cars)
        for (const auto& c : stream)
            if (!c->write(file)) return 0;
    return 1;
}

int CarSystem::read(File& file) {
    release();
    uint8_t image[image_size];
    if (!file.read(image, sizeof image)) return 0;
    ByteReader r(image, sizeof image);
    zoo = r.u16();
    for (auto& stream : streams)
        for (CarNode& n : stream) {
            n.x = r.f32();
            n.y = r.f32();
            n.angle = r.f32();
            n.stop = r.u8();
            n.travel = r.f32();
        }
    for (float& v : entry_x) v = r.f32();
    for (float& v : entry_y) v = r.f32();
    for (uint8_t& v : stream_dir) v = r.u8();
    for (float& v : stream_timer) v = r.f32();
    for (uint8_t& v : blocked) v = r.u8();
    uint32_t present[max_streams];
    for (uint32_t& v : present) v = r.u32();
    int16_t streams_read = r.i16();
    int16_t counts[max_streams];
    for (int16_t& v : counts) v = r.i16();
    bus_stream = r.u16();
    if (!r.ok() || streams_read < 0 || streams_read > max_streams) return 0;
    if (streams_read > 0 && bus_stream >= streams_read) return 0;
    // A stream holds a full pool or none, and a count without its presence flag is refused, since
    // the cars of such a stream would not be read.
    for (int s = 0; s < max_streams; ++s)
        if ((counts[s] != 0 && counts[s] != cars_per_stream) || (counts[s] && !present[s])) return 0;
    for (int s = 0; s < max_streams; ++s) {
        if (!present[s]) continue;
        for (int k = 0; k < counts[s]; ++k) {
            auto c = std::make_unique<Car>();
            if (!c->read(file)) {
                release();
                return 0;
            }
            cars[s].push_back(std::move(c));
        }
        car_count[s] = counts[s];
    }
    // Set only once every car has been read. Until then the count is the 0 left by release(), so a
    // refused record leaves no stream for spawn() or process() to run.
    stream_count = streams_read;
    has_bus = stream_count > 0;
    return 1;
}
