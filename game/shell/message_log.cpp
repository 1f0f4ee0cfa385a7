/*
 * Fills and numbers message records, stamping each with the current game clock and the serial of
 * its unit.
 */
#include "game/shell/message_log.h"

#include "engine/app_globals.h"
#include "game/shell/game_clock.h"
#include "units/unit.h"
#include "units/unit_array.h"

MessageLog message_log;

void MessageRecord::init(int message_type, uint16_t unit_id, const char* message_text, uint16_t firm_id) {
    type = static_cast<uint16_t>(message_type);
    unit = unit_id;
    text = message_text ? message_text : "";
    firm = firm_id;
    stamp = app_game_time_ms;
    day = game_clock.day;
    minute = static_cast<int32_t>(game_clock.minutes);
    const Unit* known = unit_id ? unit_array.get(unit_id) : nullptr;
    // With no unit found, or one whose id is below 1, unit_stamp keeps its default 0.
    if (known && known->id >= 1) unit_stamp = known->serial;
}

uint16_t MessageLog::add(int type, uint16_t unit, const char* text, uint16_t firm) {
    auto* record = new MessageRecord;
    const uint32_t id = records.add(record);
    // Record ids are 16 bits wide, so a slot past 65535 is given back at once.
    if (id > UINT16_MAX) {
        records.remove(id);
        return 0;
    }
    record->id = static_cast<uint16_t>(id);
    record->init(type, unit, text, firm);
    return record->id;
}

void MessageLog::remove(uint16_t id) { records.remove(id); }
