/*
 * Turns the rows of the MESSAGE table into message types. Keyword columns share one word search
 * that yields codes counted from 1, so the word lists here must keep the order of the enums in the
 * header. The human type is resolved through human_res while the table loads, which is why that
 * catalogue has to be filled first.
 */
#include "data/media/message_res.h"

#include "data/living/human_res.h"

#include <strings.h>

MessageRes message_res;

namespace {

// The code is the place in the list plus one, ignoring case: "hour" in the repeat list stands at
// place 1 and gives 2, which is repeat_hour. A word that matches nothing gives 0, a value none of
// the enums use.
int16_t code_of(const char* word, const char* const* words, int n) {
    for (int i = 0; i < n; ++i)
        if (::strcasecmp(word, words[i]) == 0) return static_cast<int16_t>(i + 1);
    return 0;
}

} // namespace

int16_t message_kind_code(const char* word) {
    static const char* const words[] = {"GLOBAL", "ANIMAL", "BUSINESS", "VISITOR", "STAFF", "ENVIRON"};
    return code_of(word, words, 6);
}

int16_t message_level_code(const char* word) {
    static const char* const words[] = {"URGENT", "NORMAL", "MINOR"};
    return code_of(word, words, 3);
}

int16_t message_repeat_code(const char* word) {
    static const char* const words[] = {"HALFHOUR", "HOUR", "2HOUR", "4HOUR", "MONTH", "SKIP"};
    return code_of(word, words, 6);
}

const TableColumns<MessageType> message_columns{
    "MESSAGE",
    {
        column::custom<MessageType>("KIND", 'C', 8,
                                    [](MessageType& m, const char* t, const void*) { m.kind = message_kind_code(t); }),
        column::custom<MessageType>(
            "LEVEL", 'C', 8, [](MessageType& m, const char* t, const void*) { m.level = message_level_code(t); }),
        column::custom<MessageType>(
            "REPEAT", 'C', 8, [](MessageType& m, const char* t, const void*) { m.repeat = message_repeat_code(t); }),
        column::custom<MessageType>("HUMAN", 'C', 8,
                                    [](MessageType& m, const char* t, const void*) {
                                        // An empty cell stores 0 without searching the human
                                        // types.
                                        m.human_type = static_cast<int16_t>(*t ? human_res.find_human_type(t) : 0);
                                    }),
        column::text("NAME", 16, &MessageType::name),
        column::dos_text("TITLE", 64, &MessageType::title),
        column::dos_text("TEXT", 254, &MessageType::text),
        column::yes_flag("FLAG", &MessageType::flags, MessageType::flag_0),
        column::yes_flag("NOREPEAT", &MessageType::flags, MessageType::flag_no_repeat),
        column::yes_flag("OPENZOO", &MessageType::flags, MessageType::flag_needs_open_zoo),
        column::integer("LOW", 6, &MessageType::low),
        column::integer("HIGH", 6, &MessageType::high),
        column::dos_text("TEXT2", 254, &MessageType::second_text),
    }};

void MessageRes::init() {
    // Clearing first lets init be called again to reload the table.
    deinit();
    types.load(message_columns);
    loaded = 1;
}

void MessageRes::deinit() {
    types.clear();
    loaded = 0;
}
