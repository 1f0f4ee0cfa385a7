// Particle scripts: compiling a set of effect scripts (several sequences, tens of events each), and the
// text scanner's throughput on a 1 MB script-like text.
#include "engine/misc.h"
#include "engine/text/text_scanner.h"
#include "render3d/particles/particle_emitter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Feeds the same four effect scripts to two measurements: compiling them with an emitter, and
// running the bare scanner over them as one long text. The scripts vary in their events, random
// ranges, quoted names and one comment line, so both paths meet a mixed input. The compile
// benchmark takes them one by one and counts scripts; the scan benchmark joins them once into a
// shared text and counts bytes. A change to any script here shifts the figures of both, so results
// before and after it can't be compared.
const char* const effect_scripts[] = {
    R"(// A big splash: a ring of drops, a column and foam.
ParticleSystem "SHALLOW_BIG" 1.00 {
    SourceBlending = 5
    DestBlending = 6
    NeedOnWater = 1
    Position = XYZ(0, 0, Random(0, 2))
    EventSequence "[drops]" {
        Lifetime = Random(0.8, 1.4)
        EmitRate = 60
        NumParticles = 40
        Loop = 1
        SpawnDir = XYZ(Random(-40, 40), Random(-40, 40), Random(60, 90))
        EmitRadius = XYZ(Random(-6, 6), Random(-6, 6), 0)
        Gravity = XYZ(0, 0, -120)
        Texture = "[drop]"
        ColorOp = COLOR_TEXTURE
        AlphaOp = ALPHA_TEXTURE
        Initial Size = Random(2, 4)
        Initial Color = RGBA(200, 220, 255, 255)
        At 0.2 Size = 4
        Fade So At 0.6 Size = 6
        Fade So Final Size = 1
        At 0.3 ColorAlpha = 220
        Fade So At 0.9 ColorAlpha = 120
        Fade So Final ColorAlpha = 0
        At 0.1 VelocityX = Random(-10, 10)
        At 0.1 VelocityY = Random(-10, 10)
    }
    EventSequence "[column]" {
        Lifetime = 1.2
        EmitRate = 30
        NumParticles = 20
        Loop = 1
        TimeDelay = 0.1
        SpawnDir = XYZ(0, 0, Random(80, 120))
        Gravity = XYZ(0, 0, -150)
        Texture = "[spray]"
        TextureNumber = 4
        TexturePeriod = 0.1
        Initial Size = 6
        Fade So At 0.5 Size = 14
        Fade So Final Size = 20
        Initial Color = RGBA(Random(180, 255), 230, 255, 200)
        Fade So Final Color = RGBA(255, 255, 255, 0)
        At 0.4 Velocity = XYZ(0, 0, 10)
        Fade So At 0.8 Velocity = XYZ(0, 0, -40)
    }
    EventSequence "[foam]" {
        Lifetime = Random(2, 3)
        EmitRate = Random(10, 20)
        NumParticles = 30
        EmitRadius = XYZ(Random(-12, 12), Random(-12, 12), 0)
        FollowCamera = 1
        Orientation = XYZ(0, 0, 1)
        SelfRotation = 1
        SelfRotSpeed = Random(-0.5, 0.5)
        Texture = "[foam]"
        Initial Size = 8
        Fade So Final Size = 24
        Initial ColorAlpha = 180
        At 1 ColorAlpha = 160
        Fade So Final ColorAlpha = 0
    }
}
)",
    R"(ParticleSystem "TRAINSMOKE" 1.00 {
    SourceBlending = 5
    DestBlending = 6
    EventSequence "[puffs]" {
        Lifetime = Random(2, 4)
        EmitRate = Random(8, 12)
        NumParticles = 60
        SpawnDir = XYZ(Random(-3, 3), Random(-3, 3), Random(20, 30))
        Gravity = XYZ(Random(-2, 2), Random(-2, 2), 2)
        Texture = "[smoke]"
        TextureNumber = 2
        TexturePeriod = 0.5
        RChange = 1
        Initial Size = Random(4, 6)
        Fade So At 1 Size = 12
        Fade So Final Size = 30
        Initial Color = RGBA(Random(60, 90), 60, 60, 200)
        Fade So At 1.5 Color = RGBA(140, 140, 140, 120)
        Fade So Final Color = RGBA(200, 200, 200, 0)
        At 0.5 VelocityZ = 12
        Fade So At 2 VelocityZ = 4
        At 3 EventTimer = 2
    }
    EventSequence "[sparks]" {
        Lifetime = 0.5
        EmitRate = Random(0, 4)
        NumParticles = 8
        SpawnDir = XYZ(Random(-10, 10), Random(-10, 10), Random(30, 50))
        Gravity = XYZ(0, 0, -60)
        Texture = "[spark]"
        Initial Size = 1
        Initial Color = RGBA(255, Random(120, 200), 40, 255)
        Fade So Final ColorGreen = 40
        Fade So Final ColorAlpha = 0
    }
}
)",
    R"(ParticleSystem "SPRINKLER" 1.00 {
    Position = XYZ(0, 0, 8)
    SourceBlending = 5
    DestBlending = 2
    EventSequence "[jet]" {
        Lifetime = 1.5
        EmitRate = 80
        NumParticles = 120
        Has_Rotation = 1
        Rotation_Speed = 0.25
        Rotation_Center = XYZ(0, 0, 0)
        Rotation_Axis = XYZ(0, 0, 1)
        SpawnDir = XYZ(Random(30, 40), Random(-2, 2), Random(30, 40))
        Gravity = XYZ(0, 0, -60)
        Texture = "[drop]"
        Initial Size = 2
        Initial Color = RGBA(210, 230, 255, 220)
        At 0.5 Size = 3
        Fade So Final Size = 5
        Fade So Final ColorAlpha = 0
        At 0.3 VelocityX = Random(25, 35)
        At 0.6 VelocityY = Random(-3, 3)
    }
    EventSequence "[mist]" {
        Lifetime = Random(1, 2)
        EmitRate = 20
        NumParticles = 30
        EmitRadius = XYZ(Random(-20, 20), Random(-20, 20), 0)
        Texture = "[mist]"
        Initial Size = 10
        Fade So Final Size = 18
        Initial ColorAlpha = 60
        Fade So Final ColorAlpha = 0
    }
}
)",
    R"(ParticleSystem "RAIN" 1.00 {
    SourceBlending = 5
    DestBlending = 6
    EventSequence "[streaks]" {
        Lifetime = 1
        EmitRate = Random(200, 300)
        NumParticles = 400
        EmitRadius = XYZ(Random(-400, 400), Random(-400, 400), Random(300, 400))
        SpawnDir = XYZ(Random(-5, 5), Random(-5, 5), -400)
        FollowCamera = 3
        Texture = "[rain]"
        Initial Size = 3
        Initial Color = RGBA(180, 190, 210, 140)
        At 0.9 ColorAlpha = 140
        Fade So Final ColorAlpha = 0
    }
    EventSequence "[rings]" {
        Lifetime = 0.6
        EmitRate = 40
        NumParticles = 60
        EmitRadius = XYZ(Random(-300, 300), Random(-300, 300), 0)
        FollowCamera = 4
        Orientation = XYZ(0, 0, 1)
        Texture = "[ring]"
        Initial Size = 1
        Fade So Final Size = 8
        Initial ColorAlpha = 160
        Fade So Final ColorAlpha = 0
    }
}
)",
};

// Times whole passes over the script set, so one iteration is four compilations and the reported
// time is that of the set, not of a single script.
void BM_CompileEffectScripts(benchmark::State& state) {
    // The scripts are full of Random ranges; a fixed seed makes any number drawn from this
    // generator the same from run to run.
    misc.set_seed(1);
    for (auto _ : state) {
        for (const char* script : effect_scripts) {
            // A new emitter for each script keeps one compilation from starting on what the last
            // one left behind. Its construction and destruction fall inside the timed part.
            ParticleEmitter emitter;
            bool ok = emitter.compile(script);
            benchmark::DoNotOptimize(ok);
            if (!ok) state.SkipWithError(particle_compile_message);
        }
    }
    // Scaled by the number of scripts, so the rate reads as scripts per second: 1,000 iterations
    // count as 4,000 items. The cast keeps the product signed, as std::size gives an unsigned
    // value.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(effect_scripts)));
    // The message is a global that outlives the emitters. It is cleared only after the loop, since
    // a failed compilation is reported with its text.
    reset_particle_compile_message();
}
BENCHMARK(BM_CompileEffectScripts);

// Overrides the token callback with a bare count, so that the time measured is the scanner's own
// work plus one virtual call per token, with no parsing behind it.
class CountingScanner : public TextScanner {
public:
    // Starts at zero with each new scanner and is never reset by the class, so scanning twice with
    // one object would add the two counts up.
    uint64_t tokens = 0;

protected:
    void on_token(const char*, uint32_t) override { ++tokens; }
};

// 1 MB of the effect scripts repeated, comments and strings included.
const std::string& megabyte_text() {
    // Built on the first call and kept for the rest of the run. The benchmark asks for it before
    // its loop, so building it is not timed, and repeated runs of the benchmark share the same
    // text.
    static const std::string text = [] {
        std::string out;
        // The size is tested only between whole passes over the set, so the text overshoots the
        // mark by less than one set of scripts.
        while (out.size() < (1u << 20))
            for (const char* script : effect_scripts) out += script;
        // Cuts the overshoot to exactly 1,048,576 bytes. The cut can fall inside a word, a string
        // or a comment, so the text need not end as a valid script.
        out.resize(1u << 20);
        return out;
    }();
    return text;
}

// The text is passed as a C string, so the scan depends on it holding no zero byte before its end;
// the scripts it is made of have none.
void BM_ScanMegabyte(benchmark::State& state) {
    const std::string& text = megabyte_text();
    uint64_t tokens = 0;
    for (auto _ : state) {
        CountingScanner scanner;
        scanner.scan(text.c_str());
        // Assigned, not added: the text is the same in each pass, so the counter shows the tokens
        // of one pass however many iterations run.
        tokens = scanner.tokens;
    }
    // Bytes of all passes together, from which the library works out the throughput: 100
    // iterations make 104,857,600 bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_ScanMegabyte);

} // namespace

BENCHMARK_MAIN();
