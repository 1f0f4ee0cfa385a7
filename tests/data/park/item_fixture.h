#pragma once
// Writes a small item catalogue (ITEMCLAS, ITEMTYPE and ITEM in a set "STD", and RESOURCE\ITEM.RES) into a
// test game folder and loads it into item_res. Classes and types are given by record number; the rows in
// between are blank placeholders, as in the game's own tables. The tables are written from the columns
// the catalogue declares.
#include "data/park/item_res.h"
#include "engine/files/resource_set_list.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/platform/test_env.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {

struct TypeRow {
    int number;
    std::string item_class, name;
    std::string ground = "Y", facility = "N", flag2 = "N", breakage = "";
    int weight = 5;
};

using ItemTableRow = TableRow; // column name → value; missing columns take defaults

class ItemCatalogue {
public:
    std::map<int, std::string> classes; // record number → name
    std::vector<TypeRow> types;
    std::vector<ItemTableRow> items;
    std::vector<tools::PackEntryData> scripts;

    // The text and the number appended: `"M" + std::string` trips a false overlap warning at -O3.
    static std::string with_number(const char* text, int n) {
        std::string s(text);
        s += std::to_string(n);
        return s;
    }

    std::vector<TableRow> class_rows() const {
        std::vector<TableRow> rows;
        int last = classes.empty() ? 0 : classes.rbegin()->first;
        for (int i = 1; i <= last; ++i) {
            auto it = classes.find(i);
            if (it != classes.end())
                rows.push_back(
                    {{"NAME", it->second}, {"TITLE", "Title of " + it->second}, {"MENU", with_number("M", i)}});
            else rows.push_back({{"NAME", with_number("RESV", i)}});
        }
        return rows;
    }

    std::vector<TableRow> type_rows() const {
        std::vector<TableRow> rows;
        int last = 0;
        for (const TypeRow& t : types) last = std::max(last, t.number);
        for (int i = 1; i <= last; ++i) {
            const TypeRow* row = nullptr;
            for (const TypeRow& t : types)
                if (t.number == i) row = &t;
            if (row)
                rows.push_back({{"CLASS", row->item_class},
                                {"NAME", row->name},
                                {"TITLE", "Type " + row->name},
                                {"WEIGHT", std::to_string(row->weight)},
                                {"MENU", with_number("T", i)},
                                {"GROUND", row->ground},
                                {"FACILITY", row->facility},
                                {"FLAG2", row->flag2},
                                {"BREAKAGE", row->breakage}});
            else
                rows.push_back({{"NAME", with_number("RESV", i)},
                                {"WEIGHT", "0"},
                                {"GROUND", "N"},
                                {"FACILITY", "N"},
                                {"FLAG2", "N"}});
        }
        return rows;
    }

    // Every item row with the defaults of the columns it leaves out.
    std::vector<TableRow> item_rows() const {
        static const TableRow defaults = {
            {"PRICE", "0"},      {"RESALE", "0"},    {"USEFEE", "0"},   {"EXP", "0"},      {"DECORATE", "0"},
            {"WIDTH", "1"},      {"HEIGHT", "1"},    {"MINWATER", "0"}, {"TANK", "N"},     {"AIRRES", "100"},
            {"WATERRES", "100"}, {"PHYSRES", "100"}, {"MINZ", "-40.0"}, {"MAXZ", "448.0"}, {"SLOPE", "8.0"},
            {"MAXINSIDE", "0"},  {"MAXDIST", "0"},   {"RSPEED", "0"},   {"RMINCOST", "0"}, {"RMAXCOST", "0"},
            {"IFSHOW", "Y"},     {"PADD", "Y"},      {"PADJUST", "Y"},  {"PDELETE", "Y"},  {"ADDWATER", "N"},
            {"ONLYWATER", "N"},  {"WALKON", "N"}};
        std::vector<TableRow> rows;
        for (const ItemTableRow& item : items) {
            TableRow row = defaults;
            for (const auto& [column, value] : item) row[column] = value;
            rows.push_back(row);
        }
        return rows;
    }

    std::string class_table() const { return table_image(item_class_columns, class_rows()); }
    std::string type_table() const { return table_image(item_type_columns, type_rows()); }
    std::string item_table() const { return table_image(item_info_columns, item_rows()); }

    // Writes the set and the script pack into the folder.
    void write(const TempGameDir& dir) const {
        dir.write("RESOURCE/STD.SET",
                  set_image("STD", "Test set",
                            {{"ITEMCLAS", class_table()}, {"ITEMTYPE", type_table()}, {"ITEM", item_table()}}));
        dir.write("RESOURCE/ITEM.RES", pack_image(scripts, tools::PackKind::long_names));
    }
};

// Loads item_res from the set "STD" of the current game folder, the way start-up does.
inline void load_item_res() {
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();
}

} // namespace test
