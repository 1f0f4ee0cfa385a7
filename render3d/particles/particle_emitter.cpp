/*
 * Compiles a particle script into a list of sequences and runs them each frame for one emitter.
 * compile walks the tokens through read_head, read_system_block, read_sequence and read_event, and
 * a script error anywhere unwinds to it as an exception. The sequences are definitions that
 * several emitters can share through share_from, while the live particles sit in a separate
 * SequenceState array per emitter, matched to the list by index. update needs the emitter active
 * and an actor set; it advances each state and then fills the mesh or orients the models.
 */
#include "render3d/particles/particle_emitter.h"

#include "engine/app_globals.h"
#include "engine/misc.h"
#include "render3d/particles/particle.h"
#include "render3d/particles/particle_event.h"
#include "render3d/particles/particle_sequence.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"

#include <cstring>
#include <string>

char particle_compile_message[256];

void set_compile_message(const char* text) {
    // Text beyond 255 characters is cut to leave room for the terminator; null or empty text skips
    // the copy and leaves an empty message.
    size_t n = text ? strnlen(text, sizeof particle_compile_message - 1) : 0;
    if (n) std::memcpy(particle_compile_message, text, n);
    particle_compile_message[n] = 0;
}

void reset_particle_compile_message() { std::memset(particle_compile_message, 0, sizeof particle_compile_message); }

namespace {

// Throwing lets the nested readers stop at the first error without passing a result back; compile
// turns the exception into the message text.
[[noreturn]] void fail(const char* message) { throw ParticleScriptError{message}; }

// A string token less `drop` characters at each end; nothing when it is too short for that.
std::string inner_text(const char* token, size_t drop) {
    // A six-character token with drop 1 keeps its middle four characters; a four-character token
    // with drop 2 gives an empty string.
    size_t n = std::strlen(token);
    return n <= 2 * drop ? std::string() : std::string(token + drop, n - 2 * drop);
}

// Called while the property word is current; returns with the first token of the value current, so
// callers must save the word and its kind beforehand.
void expect_equals(ParticleTokenizer& tokens) {
    tokens.next();
    if (tokens.kind() != ptk_equals) fail("Expected equals sign!");
    tokens.next();
}

// For properties that take one fixed vector: the high bounds of the range are read from the script
// but not used.
void low_corner(const VectorRange& v, float out[3]) {
    out[0] = v.low_x;
    out[1] = v.low_y;
    out[2] = v.low_z;
}

} // namespace

ParticleEmitter::~ParticleEmitter() {
    // release does nothing on an emitter that was not initialised, yet compile may already have
    // made a list for it. The lines below free that list; after a full release sequences is null
    // and they are skipped.
    release(false);
    if (!sequences || !owns_sequences) return;
    clear_sequences();
    sequences->free();
    delete sequences;
    sequences = nullptr;
}

void ParticleEmitter::init() {
    if (created) return;
    own_mesh = new plane(5, 1);
    own_mesh->create(0, 0, 0, 1);
    own_mesh->set_owner(plane::owner_particles, this);
    mesh = own_mesh;
    // A list compiled before init is kept; only a missing one is created. The links below are
    // reset without freeing anything, so share_from, start and stop belong after init.
    if (!sequences) clear_sequences();
    owns_sequences = 1;
    users = 0;
    template_emitter = nullptr;
    states = nullptr;
    state_count = 0;
    attach_mode = 1;
    game_time = 1;
    created = 1;
}

// Leaves the emitter with no list but marked as owner, the state from which clear_sequences can
// make a fresh one. A borrowed list is not freed, only its use on the template given back.
void ParticleEmitter::drop_sequences() {
    free_states();
    if (owns_sequences) {
        if (sequences) {
            clear_sequences();
            sequences->free();
            delete sequences;
        }
    } else if (template_emitter && template_emitter->users > 0) {
        --template_emitter->users;
    }
    sequences = nullptr;
    template_emitter = nullptr;
    owns_sequences = 1;
}

void ParticleEmitter::share_from(ParticleEmitter& source) {
    if (!source.sequences) return;
    // Links go straight to the owner: if B borrows from A and C shares from B, C is tied to A and
    // raises A's count. The list pointer itself is copied, so it is valid only while the owner
    // keeps that list.
    ParticleEmitter* t = source.owns_sequences || !source.template_emitter ? &source : source.template_emitter;
    // A borrower offered as source to its own template resolves back to this emitter; going on
    // would free the very list about to be shared.
    if (t == this) return;
    drop_sequences();
    owns_sequences = 0;
    template_emitter = t;
    ++t->users;
    sequences = t->sequences;
}

void ParticleEmitter::make_states() {
    int32_t n = sequence_count();
    // update calls this every frame, so an unchanged count must keep the running particles. A
    // different count discards them all and starts with fresh states that are not stopped.
    if (states && state_count == n) return;
    free_states();
    state_count = n;
    // At least one state is allocated, so states is non-null even for an empty list; finished
    // relies on that. state_count stays 0 then, and free_states repeats the same minimum to
    // release the spare one.
    states = new SequenceState[n > 0 ? n : 1];
    for (int32_t i = 0; i < (n > 0 ? n : 1); ++i) states[i].particles.init(sizeof(Particle), 100, 0);
}

void ParticleEmitter::free_states() {
    if (!states) return;
    int32_t n = state_count > 0 ? state_count : 1;
    for (int32_t i = 0; i < n; ++i) {
        // Slots are 1-based. Each goes through free_particle before the array is freed, because a
        // particle record can refer to a model actor.
        for (int32_t slot = states[i].particles.count; slot >= 1; --slot)
            ParticleSequence::free_particle(states[i], slot);
        states[i].particles.free();
    }
    delete[] states;
    states = nullptr;
    state_count = 0;
}

void ParticleEmitter::start() {
    make_states();
    // The start time comes from the clock chosen by game_time. Live particles, the emitted count
    // and the emission carry are left as they are, so starting again does not reset a sequence.
    uint32_t now = game_time ? app_game_time_ms : app_real_time_ms;
    for (int32_t i = 0; i < state_count; ++i) {
        states[i].stopped = 0;
        states[i].start_time = now;
    }
}

void ParticleEmitter::stop() {
    // Making the states first lets a stop before the first update hold; otherwise update would
    // create them unstopped. Live particles are not removed.
    make_states();
    for (int32_t i = 0; i < state_count; ++i) states[i].stopped = 1;
}

int32_t ParticleEmitter::live_particles() const {
    if (!states) return 0;
    int32_t total = 0;
    // count includes freed slots awaiting reuse, so 12 slots with 5 free make 7 live particles.
    for (int32_t i = 0; i < state_count; ++i)
        total += states[i].particles.count - static_cast<int32_t>(states[i].particles.free_count);
    return total;
}

bool ParticleEmitter::finished() const {
    if (live_particles() > 0) return false;
    for (int32_t i = 0; states && i < state_count; ++i)
        if (!states[i].stopped) return false;
    // An emitter with sequences but no states yet has not run, so it does not count as finished;
    // one with no sequences does.
    return states != nullptr || sequence_count() == 0;
}

void ParticleEmitter::update(float dt, View3D* view) {
    if (!active) return;
    // Without its actor there is no frame to follow and nowhere to show the particles.
    if (!actor) return;
    // The quads are rebuilt each frame. With no view the particles still advance, but the mesh
    // stays empty.
    if (mesh) mesh->clear();
    make_states();
    const Matrix44& m = actor->world_matrix();
    // sequence() counts from 1 and the state array from 0, hence states[i - 1] for sequence i.
    for (int32_t i = state_count; i >= 1; --i) {
        ParticleSequence* s = sequence(i);
        if (!s) continue;
        float origin[3] = {};
        float motion[3] = {};
        // Attached quad particles get a zero origin and the emitter's step reversed: moving from x
        // 10 to x 13 gives motion -3. Model particles and detached emitters get the position as
        // origin and no motion.
        if (attach_mode != 0 && !s->is_smo) {
            for (int k = 0; k < 3; ++k) motion[k] = previous_position[k] - position[k];
        } else {
            for (int k = 0; k < 3; ++k) origin[k] = position[k];
        }
        s->update(dt, origin, motion, m, attach_mode, game_time != 0, src_blend, dest_blend, actor->sector,
                  states[i - 1]);
        if (view && !s->is_smo && mesh) s->render(*mesh, *view, m, src_blend, dest_blend, dt, states[i - 1]);
        if (view && s->is_smo) s->orient_models(*view, heading, dt, states[i - 1]);
    }
}

void ParticleEmitter::release(bool keep_mesh) {
    if (!created) return;
    // States go before the sequences they run, whether the list is then freed or handed back
    // through drop_sequences.
    free_states();
    if (owns_sequences) {
        if (sequences) {
            clear_sequences();
            sequences->free();
            delete sequences;
            sequences = nullptr;
        }
    } else {
        drop_sequences();
    }
    if (actor) {
        Actor* a = actor;
        // Cleared before the call, so anything that reaches this emitter while the actor is being
        // destroyed finds no actor.
        actor = nullptr;
        actor_list.destroy_actor(a);
        actor = nullptr;
    }
    if (own_mesh) {
        if (!keep_mesh) delete own_mesh;
        // mesh may point to a mesh other than own_mesh; in that case it is left alone.
        if (mesh == own_mesh) mesh = nullptr;
        own_mesh = nullptr;
    }
    created = 0;
}

ParticleSequence* ParticleEmitter::sequence(int64_t i) const {
    if (!sequences) return nullptr;
    // The list stores pointers, so get yields the address of a slot and the sequence is one step
    // further. Indexes start at 1.
    auto* slot = static_cast<ParticleSequence**>(sequences->get(i));
    return slot ? *slot : nullptr;
}

void ParticleEmitter::clear_sequences() {
    // Doubles as the creator of the list: with none present it makes an empty one and returns.
    // Otherwise it deletes the sequences first, since the list holds only pointers, and keeps the
    // list object for refilling.
    if (!sequences) {
        sequences = new DynArray{};
        sequences->init(sizeof(ParticleSequence*), 30, 0);
        return;
    }
    for (int32_t i = sequences->count; i >= 1; --i) delete sequence(i);
    sequences->clear(0);
}

void ParticleEmitter::set_name(const char* text) {
    size_t n = text ? strnlen(text, name_capacity - 1) : 0;
    if (n) std::memcpy(name, text, n);
    name[n] = 0;
}

bool ParticleEmitter::compile(const char* text) {
    // A borrowed list must be let go before clear_sequences, which would otherwise delete the
    // template's sequences.
    if (!owns_sequences) drop_sequences();
    try {
        clear_sequences();
        // Success is assumed up front; a catch below overwrites the text when reading fails.
        set_compile_message("0 error(s), you're good to go!");
        {
            ParticleTokenizer tokens;
            tokens.scan(text ? text : "");
            tokens.advance();
            read_head(tokens);
            read_system_block(tokens);
        }
        // The position is drawn once per successful compile, after the whole script is read,
        // because the box may be set anywhere before the sequences.
        position[0] = misc.random_float(position_box.low_x, position_box.high_x);
        position[1] = misc.random_float(position_box.low_y, position_box.high_y);
        position[2] = misc.random_float(position_box.low_z, position_box.high_z);
        return true;
    } catch (const ParticleScriptError& e) {
        set_compile_message(e.message.c_str());
    } catch (...) {
        set_compile_message("Unhandled exception in ParticleEmitter::compile.");
    }
    // Removes the sequences read before the error, so a failed script leaves an empty list. The
    // name and system properties already read keep their new values.
    clear_sequences();
    return false;
}

void ParticleEmitter::read_head(ParticleTokenizer& tokens) {
    if (tokens.count() < 2) fail("This script is too small to be valid.");
    if (tokens.kind() != ptk_particle_system) fail("First word must be ParticleSystem.");
    tokens.next();
    if (tokens.kind() != ptk_string) fail("Must name particle system.");
    set_name(inner_text(tokens.text(), 1).c_str());
    tokens.next();
    if (tokens.kind() != ptk_number) fail("Must have version number.");
    // Compared as text, so 1.0 or 1 is refused although the number is equal. On return the opening
    // brace is still current, and read_system_block steps past it.
    if (std::strcmp(tokens.text(), "1.00") != 0)
        fail("Version number mismatched.  The program currently supports version 1.00.");
    tokens.next();
    if (tokens.kind() != ptk_open_brace) fail("Missing opening brace for ParticleSystem block.");
}

void ParticleEmitter::read_system_block(ParticleTokenizer& tokens) {
    tokens.next();
    bool sequences_begun = false;
    for (;;) {
        uint32_t kind = tokens.kind();
        if (kind == ptk_close_brace) return;
        if (kind == ptk_event_sequence) {
            sequences_begun = true;
            auto* s = new ParticleSequence;
            s->initialised = 1;
            // Added to the list before it is read: if read_sequence throws, the list already owns
            // the half-filled sequence and compile's clear_sequences deletes it.
            sequences->add(&s);
            read_sequence(tokens, *s);
            // read_sequence has already moved past its closing brace, so the next token is
            // examined without another step.
            continue;
        }
        if (kind != ptk_position && kind != ptk_numeric_property)
            throw ParticleScriptError{std::string("Unexpected \"") + tokens.text() + "\" in Particle System Block!"};
        if (sequences_begun) fail("Cannot specify any particle system properties after specifying sequences.");
        // The pointer is used after the tokenizer has moved on to the value, so token text has to
        // outlive next().
        const char* word = tokens.text();
        expect_equals(tokens);
        if (kind == ptk_position) {
            tokens.read_vector(position_box);
            continue;
        }
        FloatRange v;
        tokens.read_number(v);
        // Whole-number properties use only the low bound: a range of 2 to 5 gives 2.
        int64_t whole = truncate_to_integer(v.low);
        if (particle_word_equals(word, "SOURCEBLENDING")) src_blend = static_cast<uint16_t>(whole);
        else if (particle_word_equals(word, "DESTBLENDING")) dest_blend = static_cast<uint16_t>(whole);
        else if (particle_word_equals(word, "NEEDONWATER")) need_on_water = static_cast<uint8_t>(whole);
        else fail("Unknown particle system property!");
    }
}

void ParticleEmitter::read_sequence(ParticleTokenizer& tokens, ParticleSequence& s) {
    tokens.next();
    if (tokens.kind() != ptk_string) fail("Must name particle sequence block!");
    s.set_name(inner_text(tokens.text(), 2).c_str());
    tokens.next();
    if (tokens.kind() != ptk_open_brace) fail("Expected opening brace for particle sequence block!");
    tokens.next();
    bool events_begun = false;
    for (;;) {
        uint32_t kind = tokens.kind();
        const char* word = tokens.text();
        switch (kind) {
        case ptk_close_brace:
            // The closing brace is the one normal way out, so finish_events runs once, after the
            // last event has been added.
            s.finish_events();
            tokens.next();
            return;
        case ptk_fade:
        case ptk_at:
        case ptk_initial:
        case ptk_final:
            events_begun = true;
            read_event(tokens, s);
            continue;
        case ptk_texture:
        case ptk_model:
        case ptk_numeric_property:
        case ptk_vector_property:
        case ptk_colour_op:
        case ptk_alpha_op: break;
        default: throw ParticleScriptError{std::string("Unexpected \"") + word + "\" in Sequence Block!"};
        }

        // Properties come first because read_event copies the lifetime when it meets a final time;
        // a later LIFETIME would leave those events at the old one.
        if (events_begun) fail("Cannot specify any sequence properties after specifying events.");
        expect_equals(tokens);
        if (kind == ptk_texture || kind == ptk_model) {
            if (tokens.kind() != ptk_string) fail("Expected filename after texture sequence property.");
            std::string file = inner_text(tokens.text(), 2);
            if (kind == ptk_texture) s.set_texture(file.c_str());
            else s.set_model(file.c_str());
            tokens.next();
        } else if (kind == ptk_numeric_property) {
            FloatRange v;
            tokens.read_number(v);
            // Counts and flags take this whole low value, while LIFETIME, EMITRATE and the two
            // rotation speeds keep the full range. TIMEDELAY is scaled by 1000, so 1.5 is stored
            // as 1500.
            int64_t whole = truncate_to_integer(v.low);
            auto is = [word](const char* keyword) { return particle_word_equals(word, keyword); };
            if (is("LIFETIME")) s.lifetime = v;
            else if (is("EMITRATE")) s.emit_rate = v;
            else if (is("SELFROTSPEED")) s.self_rot_speed = v;
            else if (is("ROTATION_SPEED")) s.rotation_speed = v;
            else if (is("NUMPARTICLES")) s.num_particles = static_cast<int32_t>(whole);
            else if (is("LOOP")) s.loop = static_cast<int32_t>(whole);
            else if (is("TEXTURENUMBER")) s.texture_number = static_cast<int32_t>(whole);
            else if (is("FOLLOWCAMERA")) s.follow_camera = static_cast<uint8_t>(whole);
            else if (is("SELFROTATION")) s.self_rotation = static_cast<uint8_t>(whole);
            else if (is("HAS_ROTATION")) s.has_rotation = static_cast<uint8_t>(whole);
            else if (is("ISSMO")) s.is_smo = static_cast<uint8_t>(whole);
            else if (is("RCHANGE")) s.rchange = static_cast<uint8_t>(whole);
            else if (is("TEXTUREPERIOD")) s.texture_period = v.low;
            else if (is("ORIR")) s.orir = v.low;
            else if (is("TIMEDELAY")) s.time_delay = v.low * 1000.0f;
            else fail("Unknown sequence numeric property!");
        } else if (kind == ptk_vector_property) {
            VectorRange v;
            tokens.read_vector(v);
            auto is = [word](const char* keyword) { return particle_word_equals(word, keyword); };
            // The first three keep their low and high bounds; the others store a single vector
            // through low_corner.
            if (is("SPAWNDIR")) s.spawn_dir = v;
            else if (is("EMITRADIUS")) s.emit_radius = v;
            else if (is("GRAVITY")) s.gravity = v;
            else if (is("ORIENTATION")) low_corner(v, s.orientation);
            else if (is("SELFROTAXIS")) low_corner(v, s.self_rot_axis);
            else if (is("ROTATION_CENTER")) low_corner(v, s.rotation_center);
            else if (is("ROTATION_AXIS")) low_corner(v, s.rotation_axis);
            else low_corner(v, s.offset); // OFFSET, the last vector keyword
        } else if (kind == ptk_colour_op) {
            if (tokens.kind() != ptk_colour_op_value)
                fail("Expecting color op mode (COLOR_MODULATE, COLOR_VERTEX or COLOR_TEXTURE).");
            const char* op = tokens.text();
            if (particle_word_equals(op, "COLOR_MODULATE")) s.color_op = 0;
            else if (particle_word_equals(op, "COLOR_VERTEX")) s.color_op = 1;
            else if (particle_word_equals(op, "COLOR_TEXTURE")) s.color_op = 2;
            else fail("Invalid color op mode!");
            tokens.next();
        } else {
            if (tokens.kind() != ptk_alpha_op_value)
                fail("Expecting alpha op mode (ALPHA_MODULATE, ALPHA_VERTEX or ALPHA_TEXTURE).");
            const char* op = tokens.text();
            // The alpha modes step by 16 and so share no bits with the colour modes 0 to 2.
            if (particle_word_equals(op, "ALPHA_MODULATE")) s.alpha_op = 0;
            else if (particle_word_equals(op, "ALPHA_VERTEX")) s.alpha_op = 16;
            else if (particle_word_equals(op, "ALPHA_TEXTURE")) s.alpha_op = 32;
            else fail("Invalid alpha op mode!");
            tokens.next();
        }
    }
}

void ParticleEmitter::read_event(ParticleTokenizer& tokens, ParticleSequence& s) {
    // The upper bound of the lifetime stands for the end: with a lifetime of 2 to 4, a final event
    // gets the time range 4 to 4. An initial event keeps the zeroed range.
    const float final_time = s.lifetime_range().high;
    FloatRange time{};
    uint8_t fade = 0;
    switch (tokens.kind()) {
    case ptk_initial: tokens.next(); break;
    case ptk_at:
        tokens.next();
        tokens.read_number(time);
        break;
    case ptk_final:
        time = FloatRange{final_time, final_time};
        tokens.next();
        break;
    // read_sequence calls this for four token kinds only, so what remains here is the fade form,
    // followed by "so" and then an at or final time.
    default: // FADE
        tokens.next();
        if (tokens.kind() != ptk_so) fail("Expecting \"so\" after \"fade\".");
        tokens.next();
        if (tokens.kind() == ptk_initial) fail("Cannot use \"fade so\" modifier on \"initial\" times.");
        if (tokens.kind() == ptk_at) {
            tokens.next();
            tokens.read_number(time);
        } else if (tokens.kind() == ptk_final) {
            time = FloatRange{final_time, final_time};
            tokens.next();
        } else {
            fail("Expected time specifier: \"[fade so] at\", \"initial\", or \"[fade so] final\"");
        }
        fade = 1;
        break;
    }

    // The test relies on the property kinds lying together in the token enumeration; a new one has
    // to sit between these two bounds to be accepted.
    uint32_t kind = tokens.kind();
    if (kind < ptk_particle_number || kind > ptk_particle_colour)
        fail("Expecting particle property after time specifier!");
    ParticleEvent* event = create_particle_event(tokens.text());
    if (!event) fail("Unknown event type, or there was an error creating this event.");
    // Until add_event takes it, the event belongs to this function, so both handlers delete it. A
    // script error passes on unchanged; any other exception becomes one with a general message.
    try {
        if (fade && !event->can_fade()) fail("Fading is not supported on this event.");
        event->parse(tokens);
        // The link, time and fade flag are set before add_event, so the sequence receives a
        // complete event.
        event->sequence = &s;
        event->time_range = time;
        event->fade = fade;
        s.add_event(event);
    } catch (const ParticleScriptError&) {
        delete event;
        throw;
    } catch (...) {
        delete event;
        fail("Unhandled exception creating event!");
    }
}
