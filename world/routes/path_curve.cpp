/*
 * Evaluates, measures and stores the pieces of a path. A line or Bézier piece is set up by init,
 * and each kind can be read from stored data; a distance then goes through inverse_arc_length to a
 * parameter t, and t through point_at or tangent_at to a place or direction. For storage the base
 * class handles the kind and length and leaves the rest to write_fields and read_fields, whose
 * field orders must match. The stream and file forms hold the same bytes.
 */
#include "world/routes/path_curve.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "engine/files/file.h"
#include "platform/byte_stream.h"

namespace {

constexpr float degrees_to_radians = 0.017453292f;

Vec3 add(const Vec3& p, const Vec3& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
Vec3 sub(const Vec3& p, const Vec3& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Vec3 scale(const Vec3& p, float k) { return {p.x * k, p.y * k, p.z * k}; }

void write_vec(ByteWriter& w, const Vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}

Vec3 read_vec(ByteReader& r) {
    Vec3 v;
    v.x = r.f32();
    v.y = r.f32();
    v.z = r.f32();
    return v;
}

// A straight or circular piece maps distance to t linearly; one of length 0 is all at its end past the start.
float linear_parameter(float s, float length) {
    if (length == 0.0f) return s <= 0.0f ? 0.0f : 1.0f;
    return s / length;
}

} // namespace

// ---- PathCurve ----------------------------------------------------------------------------------------------

size_t PathCurve::record_size() const { return kind == kind_bezier ? bezier_record_size : line_record_size; }

// The kind stands here again although a tag precedes the record. Kind and length take 8 bytes; a
// line adds two vectors and an arc a vector and three floats, 24 bytes each, while a Bézier curve
// adds seven vectors and 17 floats: 8 + 84 + 68 = 160.
void PathCurve::write_record(ByteWriter& w) const {
    w.u32(kind);
    w.f32(length);
    write_fields(w);
}

// The fields are overwritten before the check, so after false the curve is partly changed and
// should be dropped, as both read functions do. Only length waits for success.
bool PathCurve::read_record(ByteReader& r) {
    uint32_t stored = r.u32();
    float stored_length = r.f32();
    read_fields(r);
    if (!r.ok() || stored != kind) return false;
    length = stored_length;
    return true;
}

std::unique_ptr<PathCurve> PathCurve::make(uint32_t tag) {
    switch (tag) {
    case kind_line: return std::unique_ptr<PathCurve>(new (std::nothrow) LineCurve);
    case kind_bezier: return std::unique_ptr<PathCurve>(new (std::nothrow) BezierCurve);
    case kind_arc: return std::unique_ptr<PathCurve>(new (std::nothrow) ArcCurve);
    default: return nullptr;
    }
}

void PathCurve::write(ByteWriter& w) const {
    w.u32(kind);
    write_record(w);
}

std::unique_ptr<PathCurve> PathCurve::read(ByteReader& r) {
    uint32_t tag = r.u32();
    if (!r.ok()) return nullptr;
    std::unique_ptr<PathCurve> curve = make(tag);
    if (!curve || !curve->read_record(r)) return nullptr;
    return curve;
}

int PathCurve::write(File& file) const {
    uint8_t tag[4];
    ByteWriter tw(tag, sizeof tag);
    tw.u32(kind);
    // Sized for the largest record; the writer is given just the part this kind needs.
    uint8_t record[bezier_record_size];
    size_t size = record_size();
    ByteWriter w(record, size);
    write_record(w);
    if (!tw.ok() || !w.ok()) return 0;
    if (!file.write(tag, sizeof tag)) return 0;
    return file.write(record, static_cast<uint32_t>(size)) ? 1 : 0;
}

std::unique_ptr<PathCurve> PathCurve::read(File& file) {
    uint8_t tag[4];
    if (!file.read(tag, sizeof tag)) return nullptr;
    ByteReader tr(tag, sizeof tag);
    std::unique_ptr<PathCurve> curve = make(tr.u32());
    if (!curve) return nullptr;
    uint8_t record[bezier_record_size];
    size_t size = curve->record_size();
    if (!file.read(record, static_cast<uint32_t>(size))) return nullptr;
    ByteReader r(record, size);
    if (!curve->read_record(r)) return nullptr;
    return curve;
}

// The casts trust kind to match the real class, so kind must never be changed on an existing
// curve.
std::unique_ptr<PathCurve> PathCurve::clone() const {
    switch (kind) {
    case kind_line:
        return std::unique_ptr<PathCurve>(new (std::nothrow) LineCurve(static_cast<const LineCurve&>(*this)));
    case kind_bezier:
        return std::unique_ptr<PathCurve>(new (std::nothrow) BezierCurve(static_cast<const BezierCurve&>(*this)));
    case kind_arc: return std::unique_ptr<PathCurve>(new (std::nothrow) ArcCurve(static_cast<const ArcCurve&>(*this)));
    default: return nullptr;
    }
}

// ---- LineCurve ----------------------------------------------------------------------------------------------

void LineCurve::init(const Vec3& from, const Vec3& to) {
    start = from;
    delta = sub(to, from);
    // The qualified name is needed because the member length hides the function.
    length = ::length(delta);
}

Vec3 LineCurve::point_at(float t) const { return add(start, scale(delta, t)); }

Vec3 LineCurve::tangent_at(float) const { return delta; }

float LineCurve::inverse_arc_length(float s) const { return linear_parameter(s, length); }

void LineCurve::write_fields(ByteWriter& w) const {
    write_vec(w, start);
    write_vec(w, delta);
}

void LineCurve::read_fields(ByteReader& r) {
    start = read_vec(r);
    delta = read_vec(r);
}

// ---- BezierCurve --------------------------------------------------------------------------------------------

void BezierCurve::init(const Vec3& q0, const Vec3& q1, const Vec3& q2, const Vec3& q3) {
    p0 = q0;
    p1 = q1;
    p2 = q2;
    p3 = q3;
    // Turns the control points into polynomial coefficients, which point_at needs, so this must
    // precede the table. On one axis, points 0, 1, 2, 3 give c = 3, b = 0, a = 0, which is 3t; at
    // t = 1 the terms add up to p3.
    c = scale(sub(p1, p0), 3.0f);
    b = sub(scale(sub(p2, p1), 3.0f), c);
    a = sub(sub(sub(p3, p0), c), b);

    arc_table[0] = 0.0f;
    float sum = 0.0f;
    Vec3 previous = point_at(0.0f);
    // Sums 160 short chords and notes the total after each tenth, so i = 80 fills entry 8, the
    // distance at t = 0.5.
    for (int i = 1; i <= steps; ++i) {
        Vec3 here = point_at(static_cast<float>(i) * step);
        sum += ::length(sub(here, previous));
        previous = here;
        if (i % 10 == 0) arc_table[i / 10] = sum;
    }
    length = sum;
}

Vec3 BezierCurve::point_at(float t) const { return add(scale(add(scale(add(scale(a, t), b), t), c), t), p0); }

Vec3 BezierCurve::tangent_at(float t) const { return add(scale(add(scale(a, 3.0f * t), scale(b, 2.0f)), t), c); }

float BezierCurve::inverse_arc_length(float s) const {
    if (s <= 0.0f) return 0.0f;
    if (s >= length) return 1.0f;

    // Bisects down to neighbouring entries around s. For s between entries 5 and 6, k runs 8, 4,
    // 6, 5 and stops, leaving k as the lower entry.
    int k = 8, low = 0, high = 16;
    for (;;) {
        if (k == high) break;
        if (arc_table[k] == s) return static_cast<float>(k) / 16.0f;
        if (s < arc_table[k]) high = k;
        else low = k;
        k = (low + high) / 2;
        if (k == low) break;
    }

    float t = static_cast<float>(k) / 16.0f;
    float acc = arc_table[k];
    // Walks the ten chords of that table interval until one reaches s. The rest becomes t at the
    // curve's average speed: 0.5 units left on a curve of length 100 add 0.005.
    for (int i = 0; i < 10; ++i) {
        float chord = ::length(sub(point_at(t + step), point_at(t)));
        // Past the table's last step a fast stretch could carry t beyond the end; the curve stops there.
        if (s <= acc + chord) return std::min(1.0f, t + (s - acc) / length);
        acc += chord;
        t += step;
    }
    // Reached when rounding leaves the ten chords a little short of s.
    return 1.0f;
}

void BezierCurve::write_fields(ByteWriter& w) const {
    // The derived coefficients and the table are stored too, so a curve read back works without
    // init.
    for (const Vec3* v : {&p0, &p1, &p2, &p3, &a, &b, &c}) write_vec(w, *v);
    for (float entry : arc_table) w.f32(entry);
}

void BezierCurve::read_fields(ByteReader& r) {
    for (Vec3* v : {&p0, &p1, &p2, &p3, &a, &b, &c}) *v = read_vec(r);
    for (float& entry : arc_table) entry = r.f32();
}

// ---- ArcCurve -----------------------------------------------------------------------------------------------

Vec3 ArcCurve::point_at(float t) const {
    // The arc lies flat at the centre's z. With radius 10, start_angle 0 and sweep 90, t = 1 gives
    // the centre plus (0, 10).
    float theta = (t * sweep + start_angle) * degrees_to_radians;
    return {centre.x + radius * std::cos(theta), centre.y + radius * std::sin(theta), centre.z};
}

Vec3 ArcCurve::tangent_at(float t) const {
    float theta = (t * sweep + start_angle) * degrees_to_radians;
    // The chain rule brings in the sweep in radians; a negative sweep turns the tangent round.
    float k = radius * sweep * degrees_to_radians;
    return {-k * std::sin(theta), k * std::cos(theta), 0.0f};
}

float ArcCurve::inverse_arc_length(float s) const { return linear_parameter(s, length); }

void ArcCurve::write_fields(ByteWriter& w) const {
    write_vec(w, centre);
    w.f32(radius);
    w.f32(start_angle);
    w.f32(sweep);
}

void ArcCurve::read_fields(ByteReader& r) {
    centre = read_vec(r);
    radius = r.f32();
    start_angle = r.f32();
    sweep = r.f32();
}
