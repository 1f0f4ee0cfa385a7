#pragma once
// Pieces of a 3D path travelled by distance: a straight line, a cubic Bézier curve and a circular arc behind
// one interface. Curves are plain heap objects owned by whoever built them (a station's track loop, a unit's
// movement plan). Distances are world units (32 per map cell).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/math3d.h"

class ByteReader;
class ByteWriter;
class File;

class PathCurve {
public:
    static constexpr uint32_t kind_line = 1;
    static constexpr uint32_t kind_bezier = 2;
    static constexpr uint32_t kind_arc = 3;

    // Stored form: a u32 kind tag, then the record of the curve's fields from the kind on (32 bytes for a
    // line or an arc, 160 for a Bézier curve).
    static constexpr size_t line_record_size = 32;
    static constexpr size_t arc_record_size = 32;
    static constexpr size_t bezier_record_size = 160;

    explicit PathCurve(uint32_t kind) : kind(kind) {}
    virtual ~PathCurve() = default;
    PathCurve(const PathCurve&) = default;
    PathCurve& operator=(const PathCurve&) = default;

    // t runs from 0 at the start to 1 at the end.
    virtual Vec3 point_at(float t) const = 0;
    // The derivative of point_at by t (not normalised).
    virtual Vec3 tangent_at(float t) const = 0;
    // The parameter t at which the distance travelled from the start equals s.
    virtual float inverse_arc_length(float s) const = 0;

    // Bytes of the record, tag not included.
    size_t record_size() const;
    // The record alone (the tag is the caller's, see write/read below).
    void write_record(ByteWriter& w) const;
    // False on short data or a kind word other than this curve's.
    bool read_record(ByteReader& r);
    // An empty curve of the kind the tag names; null for any other tag.
    static std::unique_ptr<PathCurve> make(uint32_t tag);

    // Tag and record in one stream.
    void write(ByteWriter& w) const;
    static std::unique_ptr<PathCurve> read(ByteReader& r);
    // Tag and record as two file pieces; 0 / null on failure.
    int write(File& file) const;
    static std::unique_ptr<PathCurve> read(File& file);

    std::unique_ptr<PathCurve> clone() const;

    uint32_t kind;
    float length = 0.0f;

protected:
    virtual void write_fields(ByteWriter& w) const = 0;
    virtual void read_fields(ByteReader& r) = 0;
};

class LineCurve : public PathCurve {
public:
    LineCurve() : PathCurve(kind_line) {}
    void init(const Vec3& start, const Vec3& end);

    Vec3 point_at(float t) const override;
    Vec3 tangent_at(float t) const override;
    // s / length, not clamped; a line of length 0 gives 0 for s <= 0, else 1.
    float inverse_arc_length(float s) const override;

    Vec3 start{};
    Vec3 delta{};

protected:
    void write_fields(ByteWriter& w) const override;
    void read_fields(ByteReader& r) override;
};

class BezierCurve : public PathCurve {
public:
    static constexpr int table_size = 17; // cumulative lengths at t = k/16
    static constexpr int steps = 160;     // chords summed for the table
    static constexpr float step = 0.00625f;

    BezierCurve() : PathCurve(kind_bezier) {}
    void init(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);

    Vec3 point_at(float t) const override;
    Vec3 tangent_at(float t) const override;
    // Clamped to 0..1; a bisection over the table, then at most ten chords.
    float inverse_arc_length(float s) const override;

    Vec3 p0{}, p1{}, p2{}, p3{};
    Vec3 a{}, b{}, c{}; // point_at(t) = ((a·t + b)·t + c)·t + p0
    float arc_table[table_size] = {};

protected:
    void write_fields(ByteWriter& w) const override;
    void read_fields(ByteReader& r) override;
};

// Only ever read from stored data.
class ArcCurve : public PathCurve {
public:
    ArcCurve() : PathCurve(kind_arc) {}

    Vec3 point_at(float t) const override;
    Vec3 tangent_at(float t) const override;
    // s / length, not clamped; an arc of length 0 gives 0 for s <= 0, else 1.
    float inverse_arc_length(float s) const override;

    Vec3 centre{};
    float radius = 0.0f;
    float start_angle = 0.0f; // degrees
    float sweep = 0.0f;       // degrees

protected:
    void write_fields(ByteWriter& w) const override;
    void read_fields(ByteReader& r) override;
};
