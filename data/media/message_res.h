#pragma once
// The message types the park posts to the player (MESSAGE): subject kind, urgency, the period of the
// automatic check, a human type, key, title, text templates, three flags and two thresholds. Loaded once at
// start-up; message types are their record numbers. message_res owns the records.
#include "data/catalogue_table.h"
#include "engine/text/format_text.h"

#include <cstdint>

enum MessageKind : int16_t {
    message_global = 1,
    message_animal,
    message_business,
    message_visitor,
    message_staff,
    message_environ
};
enum MessageLevel : int16_t { message_urgent = 1, message_normal, message_minor };
enum MessageRepeat : int16_t {
    repeat_half_hour = 1,
    repeat_hour,
    repeat_2_hours,
    repeat_4_hours,
    repeat_month,
    repeat_skip
};

struct MessageType {
    enum Flag : uint8_t { flag_0 = 1, flag_no_repeat = 2, flag_needs_open_zoo = 4 };

    uint16_t index = 0;
    int16_t kind = 0;
    int16_t level = 0;
    int16_t repeat = 0;
    int16_t human_type = 0;
    char name[17] = {};
    char title[65] = {};
    // Templates for the engine's text formatter (format_text): always the format, never an argument.
    char text[255] = {};
    char second_text[255] = {};
    uint8_t flags = 0;
    uint32_t low = 0;
    uint32_t high = 0;
};

class MessageRes {
public:
    void init(); // human types load first: the table names them
    void deinit();

    // Type k (1-based); null outside 1..count.
    const MessageType* get(int k) const { return types.get(k); }
    int32_t count() const { return types.count(); }

    CatalogueTable<MessageType> types;
    uint8_t loaded = 0;
};

extern MessageRes message_res;
extern const TableColumns<MessageType> message_columns;

// Keyword codes of the MESSAGE columns (any case; 0 for any other word).
int16_t message_kind_code(const char* word);
int16_t message_level_code(const char* word);
int16_t message_repeat_code(const char* word);

// A type's message text filled with its arguments; the table's template is the one format, arguments are
// only ever values. The result lives in the formatter's ring of buffers.
template <typename... A>
const char* format_message(const MessageType& type, const A&... args) {
    return format_text(type.text, args...);
}
