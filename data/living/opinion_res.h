#pragma once
// Visitor opinions: for each of the 37 opinion kinds its class, how often it must be felt before it counts,
// and its levels of seriousness, each with a condition, a criticism value and a text (RESOURCE\OPINION.RES);
// and the global list of the opinions the visitors hold.
#include "data/expression_service.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class File;
class ByteReader;
class ByteWriter;
class TextReader;

constexpr int opinion_kind_count = 37;
constexpr int opinion_unhappy_animal = 8;

// Kind and class ids by name (any case), 0 for none.
int opinion_kind_id(const char* name);
int opinion_class_id(const char* name);

struct OpinionLevel {
    uint8_t seriousness = 0;
    uint8_t criticism = 0;
    char text[151] = {};
    std::unique_ptr<Condition> condition; // none: never chosen
};

// What the opinions need of the firm a visitor's zoo belongs to; the game layer implements it (a firm by id:
// `GameSide::opinion_firm`).
class OpinionFirm {
public:
    virtual ~OpinionFirm() = default;
    virtual uint16_t firm_id() const = 0;
    // The firm keeps the opinion's id and its complaint level rises by the criticism.
    virtual void report_opinion(uint16_t opinion_id, int criticism) = 0;
    virtual void withdraw_opinion(uint16_t opinion_id) = 0;
    // -2 when the item is forbidden in the scenario (kind 4: items).
    virtual float research_progress(int kind, int index) const = 0;
};

// What the opinions need of a visitor; the people layer implements it (a visitor by unit id:
// `PeopleSide::opinion_visitor`).
class OpinionVisitor {
public:
    virtual ~OpinionVisitor() = default;
    virtual uint16_t unit_id() const = 0;
    // List 0: felt; list 1: counting against its satisfaction.
    virtual std::vector<uint16_t>& opinion_ids(int list) = 0;
    // The firm of the visitor's zoo, null when none.
    virtual OpinionFirm* firm() = 0;
    virtual const void* expression_context() const = 0;
};

// The unit an opinion is about (for UNHAPPYA the animal).
class OpinionSubject {
public:
    virtual ~OpinionSubject() = default;
    virtual const char* display_name() const = 0;
    virtual const void* expression_context() const = 0;
};

struct OpinionKind {
    uint16_t kind = 0;
    uint8_t opinion_class = 0;
    int16_t required_frequency = 0;
    std::vector<OpinionLevel> levels;

    void read_script(TextReader& reader);
    // The chosen level (1-based) for the pair, 0 for none.
    int evaluate(const void* visitor, const void* subject) const;
};

// One recorded opinion: the 23 bytes the save game stores, and the formatted text.
struct Opinion {
    static constexpr size_t record_size = 23;

    uint16_t id = 0;
    uint16_t kind = 0;
    uint8_t level = 0;
    uint16_t visitor = 0;
    uint16_t firm = 0;
    uint16_t count = 0;
    std::string formatted; // empty: the level's text
    bool has_text = false;
    uint32_t clock1 = 0;
    uint32_t clock2 = 0;

    const OpinionLevel* get_level_info() const;
    const char* text() const;
    void write_record(ByteWriter& out) const;
    // The text pointer's slot reads back as whether a text follows in the save.
    bool read_record(ByteReader& in);
};

class OpinionRes {
public:
    ~OpinionRes() { deinit(); }

    void init();
    void deinit();
    // The kinds of sections (entry name, script text) as the pack holds them.
    void load_kinds(const std::vector<std::pair<std::string, std::string>>& sections);

    // The record of kind id k (1..37), null when the pack had none.
    const OpinionKind* kind(int k) const;

    std::vector<OpinionKind> kinds; // sorted by kind id
    bool loaded = false;
};

extern OpinionRes opinion_res;

class OpinionList {
public:
    ~OpinionList() { clear(); }

    Opinion* record_opinion(int kind, OpinionVisitor& visitor, const OpinionSubject* subject);
    void record_facility_opinion(OpinionVisitor& visitor);
    void remove_kind(int kind, OpinionVisitor& visitor, int list);
    void remove(Opinion* opinion);
    void clear();

    Opinion* get(int id) const;
    int count() const;
    // The save record: per slot the 23-byte record and its text, then the free ids. Reading replaces the
    // list (emptied when refused: an id that is not its slot, a free id that is not an empty slot).
    int write(File& file) const;
    int read(File& file);

private:
    Opinion* add(std::unique_ptr<Opinion> opinion);

    std::vector<std::unique_ptr<Opinion>> slots; // slot i holds id i + 1
    std::vector<uint16_t> free_ids;
};

extern OpinionList opinion_list;

// The facility kinds and their item types; the closing entry (0, 0) is the weight of feeling nothing.
struct FacilityOpinion {
    int kind;
    int item_type;
};
extern const FacilityOpinion facility_opinions[13];
