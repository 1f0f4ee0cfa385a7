#pragma once
// Animals that live outside a park: an `AnimalRecord` is one animal's state with its own name, made from a
// living animal, generated as a new one, read from a zoo map or a stored list, and turned back into an
// animal. An `AnimalRecordList` is the player's stock of such animals, which travels with a profile from
// scenario to scenario, ages out a record a month at most and picks the gender of a granted animal.
//
/// A list owns its records; a record owns its name.
#include "units/animal_state.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
class ByteWriter;
class File;
class Unit;

class AnimalRecord : public AnimalState {
public:
    static constexpr uint32_t image_size = 108;
    static constexpr int max_number = 500;
    // Characters of an own name read from a stored list or a zoo map.
    static constexpr uint32_t max_name = 32;

    // Fills the record as a newborn or new animal of the model row (variant below 0: drawn), born on the
    // day; with parents (both or none) its traits come from theirs.
    void generate(int model_row, int variant, uint32_t day, const AnimalState* father, const AnimalState* mother);
    // Copies an animal in; its own name becomes the record's. False (the record untouched) for a unit
    // that is no animal.
    bool capture(const Unit& animal);
    // Gives the record to an animal and links it with its parents and children among the parks' animals.
    void apply_to_unit(Unit& animal) const;

    void set_name(const char* text);
    void free_name();
    bool has_name() const { return named; }
    const std::string& own_name() const { return name; }
    // The own name, else the name-list entry, else the subspecies and the number ("%s %d"), else "".
    std::string display_name() const;
    // The lowest free number above every number the parks' animals of the subspecies carry, 0 when none
    // up to 500 is free.
    void assign_number();
    // Years since birth by the game clock's date.
    float age_years() const;
    // The reputation counters weighted by trained or new animal, 0 .. 100; and what the animal is worth.
    float rating() const;
    float value() const;

    // The three zoo-map forms (map versions 7 to 17, 18 to 23 and 24 to 26) read into a generated record;
    // false when the bytes ended (the record then holds what was read).
    bool read_zoo_v7(ByteReader& in);
    bool read_zoo_v18(ByteReader& in);
    bool read_zoo_v24(ByteReader& in);

    // The stored form: the 108-byte image, the name's length and characters. Reading checks the sizes and
    // refuses (false) a record that runs past the bytes.
    void write(ByteWriter& out) const;
    bool read(ByteReader& in);
    // The same on a tagged file (a save game): the image, the length and the name, each one piece; a record
    // without a name writes length 0 and no name piece. 1 or 0.
    int write(File& file) const;
    int read(File& file);
    void write_image(ByteWriter& out) const;
    void read_image(ByteReader& in);

private:
    enum class ZooForm { v7, v18, v24 };
    bool read_zoo_form(ByteReader& in, ZooForm form);

    std::string name;
    bool named = false;
};

// Display name of an animal's state with its own name (null: none): the same fallbacks as a record's.
std::string animal_display_name(const AnimalState& state, const char* own_name);

class AnimalRecordList {
public:
    // Most records a stored list may hold whatever MAXNUM says.
    static constexpr uint16_t max_stored = 10000;

    int count() const { return static_cast<int>(records.size()); }
    // Record i (1-based); null outside 1..count.
    AnimalRecord* get(int i);
    const AnimalRecord* get(int i) const;

    void clear() { records.clear(); }
    // Each returns the new count, 0 when the list already holds MAXNUM records (or the unit is no animal).
    int add_from_unit(int16_t unit_id);
    int add_generated(int subspecies, char gender);
    // Appends a copy (a profile's copy and readers), refused like the adds when full.
    int add_copy(const AnimalRecord& record);
    void remove(int i);
    void apply_to_unit(int i, Unit& animal) const;
    // The month's step: the last record past its subspecies' highest age leaves, with message 2 to every
    // firm. At most one a call.
    void expire_old();
    // Birth days move by the days between the two scenarios' starts; nothing for equal numbers or one
    // below 1.
    void shift_birth_days(int from_scenario, int to_scenario);
    // 'F' when only a male of the subspecies is stored or in a park, 'M' when only a female, else drawn.
    char pick_pair_gender(int subspecies) const;

    // The stored form: u16 count, then each record. A read that fails leaves the list as it was.
    void write(ByteWriter& out) const;
    bool read(ByteReader& in);
    // The same on a tagged file (a save game); 1 or 0.
    int write(File& file) const;
    int read(File& file);

    // The list holds MAXNUM records (or the most a stored list may).
    bool full() const;

private:
    std::vector<AnimalRecord> records;
};

// The animal units of every park, the last park first and in each its animals from the last.
std::vector<Unit*> park_animals_last_first();
