/*
 * Builds database tables as text, one record a line with fields split by bars under a header of
 * name, type and width, and has them turned into table images inside a resource set. A test fills
 * the public members of ItemCatalogue, calls write() with its folder and then load_item_res(), in
 * that order. A record's position in its table is its number, which is why gaps are filled with
 * placeholder rows. Field text is copied in as it stands, so it must hold no bar or line break.
 */
#pragma once
// Writes a small item catalogue (ITEMCLAS, ITEMTYPE and ITEM in a set "STD", and RESOURCE\ITEM.RES) into a
// test game folder and loads it into item_res. Classes and types are given by record number; the rows in
// between are blank placeholders, as in the game's own tables.
#include "data/item_res.h"
#include "engine/resource_set_list.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/test_env.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {

struct TypeRow {
    // Counts from 1; a row numbered 0 or less is not written.
    int number;
    std::string item_class, name;
    std::string ground = "Y", facility = "N", flag2 = "N", breakage = "";
    int weight = 5;
};

using ItemRow = std::map<std::string, std::string>; // column name → value; missing columns take defaults

class ItemCatalogue {
public:
    // Kept sorted by the map, so the last key gives the table's length.
    std::map<int, std::string> classes; // record number → name
    std::vector<TypeRow> types;
    // Written in list order without placeholders: the first row becomes record 1.
    std::vector<ItemRow> items;
    std::vector<tools::PackEntryData> scripts;

    // Its 35 columns must stay in the same order as the defaults in item_table(), since the rows
    // carry values without names.
    static const char* item_header() {
        return "CLASS:C:8|TYPE:C:8|NAME:C:32|DISPNAME:C:64|DESC:C:128|PRICE:N:8:2|RESALE:N:8:2|USEFEE:N:8:2|"
               "EXP:N:8:2|DECORATE:N:3|WIDTH:N:2|HEIGHT:N:2|MINWATER:N:4|TANK:C:1|AIRRES:N:3|WATERRES:N:3|"
               "PHYSRES:N:3|MINZ:N:7:1|MAXZ:N:7:1|SLOPE:N:8:1|MAXINSIDE:N:3|MODELTYPE:C:3|MAXDIST:N:3|"
               "RSPEED:N:6:2|RMINCOST:N:9:2|RMAXCOST:N:9:2|FLOCKSCR:C:20|IFACE:C:6|IFSHOW:C:1|PADD:C:1|"
               "PADJUST:C:1|PDELETE:C:1|ADDWATER:C:1|ONLYWATER:C:1|WALKON:C:1";
    }

    std::string class_table() const {
        std::string s = "NAME:C:8|TITLE:C:32|MENU:C:6\n";
        int last = classes.empty() ? 0 : classes.rbegin()->first;
        for (int i = 1; i <= last; ++i) {
            // Classes 1 "TREE" and 3 "FENCE" give "TREE|Title of TREE|M1", "RESV2||" and
            // "FENCE|Title of FENCE|M3".
            auto it = classes.find(i);
            s += it != classes.end() ? it->second + "|Title of " + it->second + "|M" + std::to_string(i) + "\n"
                                     : "RESV" + std::to_string(i) + "||\n";
        }
        return s;
    }

    std::string type_table() const {
        std::string s = "CLASS:C:8|NAME:C:8|TITLE:C:32|WEIGHT:N:3|MENU:C:6|GROUND:C:1|FACILITY:C:1|FLAG2:C:1|BREAK:C:6\n";
        int last = 0;
        for (const TypeRow& t : types) last = std::max(last, t.number);
        for (int i = 1; i <= last; ++i) {
            const TypeRow* row = nullptr;
            // The rows may come in any order; the scan does not stop at a match, so of two rows
            // with one number the later wins.
            for (const TypeRow& t : types)
                if (t.number == i) row = &t;
            if (row)
                s += row->item_class + "|" + row->name + "|Type " + row->name + "|" + std::to_string(row->weight) +
                     "|T" + std::to_string(i) + "|" + row->ground + "|" + row->facility + "|" + row->flag2 + "|" +
                     row->breakage + "\n";
            else
                s += "|RESV" + std::to_string(i) + "||0||N|N|N|\n";
        }
        return s;
    }

    std::string item_table() const {
        static const std::vector<std::pair<std::string, std::string>> columns = {
            {"CLASS", ""},     {"TYPE", ""},      {"NAME", ""},       {"DISPNAME", ""},  {"DESC", ""},
            {"PRICE", "0"},    {"RESALE", "0"},   {"USEFEE", "0"},    {"EXP", "0"},      {"DECORATE", "0"},
            {"WIDTH", "1"},    {"HEIGHT", "1"},   {"MINWATER", "0"},  {"TANK", "N"},     {"AIRRES", "100"},
            {"WATERRES", "100"}, {"PHYSRES", "100"}, {"MINZ", "-40.0"}, {"MAXZ", "448.0"}, {"SLOPE", "8.0"},
            {"MAXINSIDE", "0"}, {"MODELTYPE", ""}, {"MAXDIST", "0"},   {"RSPEED", "0"},   {"RMINCOST", "0"},
            {"RMAXCOST", "0"}, {"FLOCKSCR", ""},  {"IFACE", ""},      {"IFSHOW", "Y"},   {"PADD", "Y"},
            {"PADJUST", "Y"},  {"PDELETE", "Y"},  {"ADDWATER", "N"},  {"ONLYWATER", "N"}, {"WALKON", "N"}};
        std::string s = std::string(item_header()) + "\n";
        for (const ItemRow& row : items) {
            for (size_t c = 0; c < columns.size(); ++c) {
                // Looks up by column name, so a key that matches no column leaves the default in
                // place.
                auto it = row.find(columns[c].first);
                s += (c ? "|" : "") + (it != row.end() ? it->second : columns[c].second);
            }
            s += "\n";
        }
        return s;
    }

    // Writes the set and the script pack into the folder.
    void write(const TempGameDir& dir) const {
        // The names given to the three tables are those the catalogue is read by, and "STD" is the
        // set that load_item_res() selects.
        dir.write("RESOURCE/STD.SET", set_image("STD", "Test set",
                                                {{"ITEMCLAS", dbf_image(class_table())},
                                                 {"ITEMTYPE", dbf_image(type_table())},
                                                 {"ITEM", dbf_image(item_table())}}));
        dir.write("RESOURCE/ITEM.RES", pack_image(scripts, tools::PackKind::long_names));
    }
};

// Loads item_res from the set "STD" of the current game folder, the way start-up does.
inline void load_item_res() {
    // item_res has to be initialised between select() and close_set(), while the set's tables can
    // be read. The folder written by ItemCatalogue::write() must be the current game folder by
    // then.
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();
}

} // namespace test
