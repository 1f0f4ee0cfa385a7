#pragma once
// The game's messages: each posted message is a record of the global `message_log`, addressed by a
// 1-based id that stays stable while the record lives (freed ids are handed out again, most recently freed
// first). The firm a message belongs to keeps its id in the firm's message list. The log owns its records.
#include "engine/slot_list.h"

#include <cstdint>

class File;
#include <string>

struct MessageRecord {
    uint16_t id = 0;
    uint32_t read = 0;        // 0 until the player has read it
    uint8_t ticker_state = 0; // the message ticker's
    uint16_t type = 0;        // message type
    uint16_t firm = 0;
    uint32_t stamp = 0;      // game-time milliseconds when posted
    uint32_t day = 0;        // the clock's day number when posted
    int32_t minute = 0;      // the clock's minutes of the day when posted, truncated
    std::string text;        // the formatted text
    uint16_t unit = 0;       // the unit it is about, 0 none
    uint32_t unit_stamp = 0; // that unit's serial, so that a reused id is not taken for the unit

    // Fills a new record: the given fields, the clock's time and the unit's serial.
    void init(int message_type, uint16_t unit_id, const char* message_text, uint16_t firm_id);
};

class MessageLog {
public:
    // A new record; returns its id (0 when the log is full).
    uint16_t add(int type, uint16_t unit, const char* text, uint16_t firm);
    // The list record: per slot the 35-byte record and its text. Reading posts every message again (unread,
    // ticker state 0, the unit's stamp from the loaded units) and gives it back its posting time; a message
    // whose new id is not its slot fails the read.
    int write(File& file) const;
    int read(File& file);
    // Frees the record of that id; an unknown id frees nothing.
    void remove(uint16_t id);
    // The record of that id, null when there is none.
    MessageRecord* get(uint16_t id) const { return records.get(id); }
    // Removes every record, the last first.
    void clear() { records.clear(); }
    // Clears and frees the list's storage (the program's end).
    void release() {
        records.clear();
        records.release_storage();
    }
    int32_t slot_count() const { return records.slot_count(); }

private:
    SlotList<MessageRecord> records{20};
};

extern MessageLog message_log;
